// The "Capture Pin" dialog (template 151): lists the capture pin's capabilities and, on OK or
// Apply with another entry chosen, rebuilds the capture graph with that capture format and a
// still format of the same size. The list opens with g_CaptureFormatIndex selected.
//
// Threads: the main window's thread; the dialog is modal and the rebuild runs inside it.
#pragma once

#include "platform/win/types.h"

INT_PTR CALLBACK CapturePinDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

namespace ombrix::app {
// Command "Video Capture Pin": the modal dialog owned by owner; its result is not used.
void OpenCapturePinDialog(HWND owner);
}  // namespace ombrix::app
