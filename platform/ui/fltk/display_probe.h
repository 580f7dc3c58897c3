// Opening the X display before FLTK touches it: FLTK ends the process when it cannot open one,
// so the view probes first and decides itself what an absent display means.
#pragma once

#include <string>

#include "platform/ui/core_hooks.h"

struct _XDisplay;

namespace ombrix::ui::fltk {

// The line printed when OMBRIX_DISPLAY=x11 asks for a display that cannot be opened; `display`
// is the value of DISPLAY, or null when it is unset.
std::string NoDisplayMessage(const char* display);

// Opens the display named by DISPLAY. Null when it cannot be opened; when it is required, it prints
// NoDisplayMessage on stderr and exits with code 1 instead. Any thread.
_XDisplay* OpenDisplay(DisplayNeed need);

}  // namespace ombrix::ui::fltk
