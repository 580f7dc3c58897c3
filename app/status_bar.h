// The main window's status bar: which camera is live, its format, the measured rate and drops,
// the recording's state and time, and the last still or failure. Kept current by a timer on the
// main window, about four times a second, from what the framework and the recording commands
// hold; never from the streaming threads.
//
// Main window's thread only.
#pragma once

#include "platform/win/types.h"

namespace ombrix::app {

// The main window's timer for the status ticks.
constexpr UINT_PTR kStatusTimerId = 1;
constexpr UINT kStatusTickMs = 250;

// Creates the bar (IDC_STATUS_BAR) along the window's bottom and starts the ticks.
void CreateStatusBar(HWND mainWindow);
// WM_TIMER: true when it was the status tick, which brought the bar up to date.
bool OnStatusTimer(HWND mainWindow, UINT_PTR timerId);
// Stops the ticks and destroys the bar.
void DestroyStatusBar(HWND mainWindow);

}  // namespace ombrix::app
