/*
 * Treats a missing or unreachable X display either as a null result or as a message and process
 * exit, as the caller's need decides.
 */
#include "platform/ui/fltk/display_probe.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

#include "platform/ui/display_lines.h"

namespace ombrix::ui::fltk {

std::string NoDisplayMessage(const char* display) {
  return "ombrix: " + CannotOpenDisplay(display) + ", and OMBRIX_DISPLAY=x11 asks for one";
}

_XDisplay* OpenDisplay(DisplayNeed need) {
  const char* name = std::getenv("DISPLAY");
  // An empty DISPLAY counts as unset, so XOpenDisplay is not tried with it.
  Display* display = (name == nullptr || *name == '\0') ? nullptr : XOpenDisplay(name);
  if (display == nullptr && need == DisplayNeed::Required) {
    std::fprintf(stderr, "%s\n", NoDisplayMessage(name).c_str());
    std::exit(1);
  }
  return display;
}

}  // namespace ombrix::ui::fltk
