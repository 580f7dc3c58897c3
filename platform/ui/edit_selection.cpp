#include "platform/ui/edit_selection.h"

#include <algorithm>

namespace ombrix::ui::detail {
namespace {

// Words are letters, digits and '_'; spaces and punctuation each make runs of their own, so a
// double-click on "jpg" of "test%d.jpg" takes just the extension.
enum class CharClass { Space, Word, Punctuation };

CharClass ClassOf(char16_t c) {
  if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') return CharClass::Space;
  const bool ascii = c < 0x80;
  if (!ascii) return CharClass::Word;  // other scripts' letters: no word breaks inside them
  if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_')
    return CharClass::Word;
  return CharClass::Punctuation;
}

size_t RunEnd(std::u16string_view text, size_t at) {
  const CharClass kind = ClassOf(text[at]);
  while (at < text.size() && ClassOf(text[at]) == kind) ++at;
  return at;
}

size_t RunStart(std::u16string_view text, size_t at) {
  const CharClass kind = ClassOf(text[at]);
  while (at > 0 && ClassOf(text[at - 1]) == kind) --at;
  return at;
}

// The start of the next word: past the run at the caret, then past the spaces after it.
size_t NextWordStart(std::u16string_view text, size_t at) {
  if (at >= text.size()) return text.size();
  at = RunEnd(text, at);
  while (at < text.size() && ClassOf(text[at]) == CharClass::Space) ++at;
  return at;
}

// The start of the word before the caret: back over spaces, then to the start of that run.
size_t PreviousWordStart(std::u16string_view text, size_t at) {
  while (at > 0 && ClassOf(text[at - 1]) == CharClass::Space) --at;
  return at == 0 ? 0 : RunStart(text, at - 1);
}

size_t CaretTarget(std::u16string_view text, size_t caret, CaretStep step) {
  switch (step) {
    case CaretStep::Left:
      return caret > 0 ? caret - 1 : 0;
    case CaretStep::Right:
      return std::min(caret + 1, text.size());
    case CaretStep::WordLeft:
      return PreviousWordStart(text, caret);
    case CaretStep::WordRight:
      return NextWordStart(text, caret);
    case CaretStep::Home:
      return 0;
    case CaretStep::End:
      return text.size();
  }
  return caret;
}

}  // namespace

EditSelection EditSelection::Clamped(size_t size) const { return {std::min(anchor, size), std::min(caret, size)}; }

EditSelection StepCaret(std::u16string_view text, EditSelection selection, CaretStep step, Extend extend) {
  const EditSelection s = selection.Clamped(text.size());
  if (extend == Extend::Yes) return {s.anchor, CaretTarget(text, s.caret, step)};
  if (!s.Empty() && step == CaretStep::Left) return {s.From(), s.From()};
  if (!s.Empty() && step == CaretStep::Right) return {s.To(), s.To()};
  const size_t caret = CaretTarget(text, s.caret, step);
  return {caret, caret};
}

EditSelection WordAt(std::u16string_view text, size_t index) {
  if (text.empty()) return {};
  const size_t at = std::min(index, text.size() - 1);
  return {RunStart(text, at), RunEnd(text, at)};
}

std::u16string_view FirstLine(std::u16string_view text) { return text.substr(0, text.find_first_of(u"\r\n")); }

}  // namespace ombrix::ui::detail
