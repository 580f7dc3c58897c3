// What the layers above the windowing core install into it: the display view and an observer of
// the first top-level window.
//
// The core knows neither FLTK nor the cross-process endpoint; they sit above it and plug in here.
// A program gets both by linking the whole platform (the `platform` target), whose start-up code
// installs them before main runs. A program or test linking the core alone runs headless and
// opens no endpoint.
//
// Lifetime: a hook stays installed until replaced; install before the first window is created.
// Threads: installing and reading are lock-free and allowed from any thread.
#pragma once

#include <memory>

#include "platform/ui/view.h"

namespace ombrix::ui {

// Whether the display must be had. Required: a display that cannot be opened ends the process
// with one line on stderr and exit code 1. Optional: the view is then simply not made.
enum class DisplayNeed { Optional, Required };

// Opens a view on the display named by DISPLAY; null (Optional only) when it cannot be opened.
// Called once, on the first thread that needs a view.
using DisplayViewFactory = std::unique_ptr<IWindowView> (*)(DisplayNeed need);
void InstallDisplayView(DisplayViewFactory factory);

// Called once per process, on the creating thread, when the first top-level window has joined the
// window table (no lock held, before the window's WM_NCCREATE).
using FirstTopLevelWindowObserver = void (*)();
void InstallFirstTopLevelWindowObserver(FirstTopLevelWindowObserver observer);

namespace detail {

// Null when no display view is installed.
DisplayViewFactory InstalledDisplayView();
void NoticeFirstTopLevelWindow();

}  // namespace detail
}  // namespace ombrix::ui
