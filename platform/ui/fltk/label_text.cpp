/*
 * Converts window text and positions in it between UTF-16 and UTF-8, finding a position by
 * converting the text before it and measuring the result.
 */
#include "platform/ui/fltk/label_text.h"

#include <algorithm>

#include "platform/win/wstring.h"

namespace ombrix::ui::fltk {

std::string LabelFromText(std::u16string_view text) {
  std::string utf8 = WideToUtf8(text);
  std::string label;
  label.reserve(utf8.size());
  for (char c : utf8) {
    label += c;
    // Going byte by byte is enough, as '@' never occurs inside a multi-byte UTF-8 character: "a@b"
    // becomes "a@@b".
    if (c == '@') label += '@';
  }
  return label;
}

int Utf8Offset(std::u16string_view text, long position) {
  if (position <= 0) return 0;
  if (static_cast<size_t>(position) > text.size()) position = static_cast<long>(text.size());
  return static_cast<int>(WideToUtf8(text.substr(0, static_cast<size_t>(position))).size());
}

size_t Utf16Position(std::string_view utf8, int offset) {
  if (offset <= 0) return 0;
  return Utf8ToWide(utf8.substr(0, std::min(static_cast<size_t>(offset), utf8.size()))).size();
}

}  // namespace ombrix::ui::fltk
