// The X11 display view of the windowing core, drawn with FLTK.
//
// Every visible top-level window is an FLTK window; its child windows are FLTK widgets at their
// core geometry. Real input becomes calls of the input entry points, so the core stays the only
// owner of window state. FLTK runs on the view thread only (the thread that pumps the view).
// Lock order: platform/LOCKING.md ("view internals").
#pragma once

#include <memory>

#include "platform/ui/core_hooks.h"
#include "platform/ui/view.h"

namespace ombrix::ui::fltk {

// Opens the X display named by DISPLAY and returns a view drawing on it. Without a display it
// returns null; when the display is required it instead prints one line on stderr and exits with
// code 1. One FLTK view per process: FLTK's state is global. Destroy it on the thread that pumped
// it. Installed into the core as its display view (a DisplayViewFactory).
std::unique_ptr<IWindowView> CreateFltkView(DisplayNeed need);

}  // namespace ombrix::ui::fltk
