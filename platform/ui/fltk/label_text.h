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

}  // namespace ombrix::ui::fltk
