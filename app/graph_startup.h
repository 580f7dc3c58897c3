// The graph start-up sequence the main window runs after creating itself (and again after the
// Capture Parameters dialog): build the capture graph below the command bar, run it, count the
// capabilities and hand the file-name patterns to the framework. Main window's thread only.
#pragma once

#include "platform/win/types.h"

namespace ombrix::app {

// The rectangle handed to Init: only its top (the command bar's height) is used.
RECT VideoWindowRect();

// Builds the graph with owner as the video window's owner, then runs it. Failures are written and
// the sequence stops only when Init fails.
void RunGraphStartupSequence(HWND owner);

}  // namespace ombrix::app
