// The background colour a window's class asks for, from its stock brush. View thread.
#pragma once

#include <FL/Enumerations.H>

#include "platform/win/types.h"

namespace ombrix::ui::fltk {

// `fallback` when the class has no brush or one that is not a stock brush.
Fl_Color ClassBackground(HWND hwnd, Fl_Color fallback);

}  // namespace ombrix::ui::fltk
