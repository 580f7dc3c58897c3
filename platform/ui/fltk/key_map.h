// FLTK keys as the core's virtual keys. Stateless.
#pragma once

#include <optional>

#include "platform/win/types.h"

namespace ombrix::ui::fltk {

struct VirtualKey {
  UINT key = 0;        // VK_* (letters and digits are their upper-case ASCII codes)
  UINT modifiers = 0;  // input::MOD_KEY_* bits
};

// The virtual key of FLTK key `flKey` with modifier state `flState` (Fl::event_key(),
// Fl::event_state()). Null for keys the core has no name for and for the modifier keys alone.
std::optional<VirtualKey> VirtualKeyFromFltk(int flKey, int flState);

// True when an event with this state and text should reach the core as typed text rather than as
// a key press: printable text without Ctrl, Alt or Meta.
bool IsTypedText(int flState, const char* text, int length);

}  // namespace ombrix::ui::fltk
