// Command 32775 of the main window: the Capture Parameters dialog, then a new graph built from
// what it chose. No menu item or accelerator carries the command; it arrives from outside
// (another program posting WM_COMMAND to the main window). Main window's thread only; it blocks
// in the modal dialog loop and then while the graph is torn down and built again.
#pragma once

#include "platform/win/types.h"

namespace ombrix::app {

// Opens the dialog modally over mainWindow; when it ends, however it ends, releases the running
// graph (if one was ever built) and runs the graph start-up sequence again.
void OnCaptureParameters(HWND mainWindow);

}  // namespace ombrix::app
