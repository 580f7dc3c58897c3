// Internal: an edit control's selection over its text, and where caret keys, words and the
// pointer put it. Pure values: no windows, no locks (the edit control keeps one under the window
// table's lock and calls these with its text).
//
// Positions are UTF-16 indexes between characters, 0 .. text size. A selection has an anchor,
// which stays where the selecting started, and a caret, which moves; they are equal when nothing
// is selected.
#pragma once

#include <cstddef>
#include <string_view>

namespace ombrix::ui::detail {

struct EditSelection {
  size_t anchor = 0;
  size_t caret = 0;

  size_t From() const { return anchor < caret ? anchor : caret; }
  size_t To() const { return anchor < caret ? caret : anchor; }
  bool Empty() const { return anchor == caret; }
  // Both ends kept within a text of `size` characters.
  EditSelection Clamped(size_t size) const;
  bool operator==(const EditSelection&) const = default;
};

// A caret key: by character, by word (Ctrl), or to either end.
enum class CaretStep { Left, Right, WordLeft, WordRight, Home, End };
// Whether a caret key keeps the anchor (Shift held) or drops the selection.
enum class Extend { No, Yes };

// The selection after a caret key. Without Shift a selection collapses: Left and Right land on
// its near end rather than moving past it.
EditSelection StepCaret(std::u16string_view text, EditSelection selection, CaretStep step, Extend extend);

// The word, run of spaces or run of punctuation that holds the character at `index` (the one
// before it at the end of the text), as a double-click selects it.
EditSelection WordAt(std::u16string_view text, size_t index);

// The first line of `text`: what a single-line field takes of a paste.
std::u16string_view FirstLine(std::u16string_view text);

}  // namespace ombrix::ui::detail
