// The main window's capture commands: "Still Capture", "Start Capture", "Pause/Resume" and "Stop
// Capture". Each writes its failures to the debug output and goes on; the preview keeps running.
// Main window's thread only; the handlers block it while they wait for the graph's confirmations.
#pragma once

#include "platform/win/types.h"

namespace ombrix::app {

void OnStillCapture(HWND hwnd);
// A second start while recording only shows "Already Video Recording".
void OnStartCapture(HWND hwnd);
// Stops the capture streams, or starts them again when a pause stopped them.
void OnPauseResume(HWND hwnd);
// Stops the streams and the graph, moves on to the next file and runs the graph again.
void OnStopCapture(HWND hwnd);

}  // namespace ombrix::app
