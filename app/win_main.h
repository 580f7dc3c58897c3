// The process entry of the shell: start-up, the main window and the message loop.
// Main thread only.
#pragma once

#include "platform/ui/resources.h"
#include "platform/win/types.h"

// Runs start-up and the message loop; returns the final WM_QUIT's wParam, or 0 when start-up
// fails. The command line is not read.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPWSTR commandLine, int showCommand);

namespace ombrix::app {

// Start-up steps 1 to 7: class, camera list, main window. FALSE on failure.
BOOL InitInstance(HINSTANCE instance, int showCommand);
// Registers the main window class; FALSE when that fails.
BOOL RegisterMainWindowClass(HINSTANCE instance, LPCWSTR className);
// The message loop with the accelerator table; returns the WM_QUIT's wParam.
int RunMessageLoop(HACCEL accelerators);

}  // namespace ombrix::app
