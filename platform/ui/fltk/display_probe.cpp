#include "platform/ui/fltk/display_probe.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace ombrix::ui::fltk {

std::string NoDisplayMessage(const char* display) {
  std::string why = (display == nullptr || *display == '\0') ? std::string("DISPLAY is unset")
                                                              : "DISPLAY=" + std::string(display);
  return "ombrix: OMBRIX_DISPLAY=x11 but no X display could be opened (" + why + ")";
}

_XDisplay* OpenDisplay(DisplayNeed need) {
  const char* name = std::getenv("DISPLAY");
  Display* display = (name == nullptr || *name == '\0') ? nullptr : XOpenDisplay(name);
  if (display == nullptr && need == DisplayNeed::Required) {
    std::fprintf(stderr, "%s\n", NoDisplayMessage(name).c_str());
    std::exit(1);
  }
  return display;
}

}  // namespace ombrix::ui::fltk
