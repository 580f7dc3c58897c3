// Window text as FLTK shows it. Stateless.
#pragma once

#include <string>
#include <string_view>

namespace ombrix::ui::fltk {

// UTF-8 for an FLTK label: '@' is doubled, since FLTK would read "@..." as a symbol. '&' is left
// as it is: FLTK and the window text agree that "&x" marks a mnemonic and "&&" is one '&'.
std::string LabelFromText(std::u16string_view text);

// The UTF-8 byte offset of UTF-16 position `position` in text (clamped to the text).
int Utf8Offset(std::u16string_view text, long position);

// The UTF-16 position of UTF-8 byte offset `offset` in utf8 (clamped to the text): where FLTK's
// position falls in the window text.
size_t Utf16Position(std::string_view utf8, int offset);

}  // namespace ombrix::ui::fltk
