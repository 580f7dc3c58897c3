// The Capture Parameters dialog (template 152): which components the next graph is built from,
// which camera it uses, and the still and video file-name patterns.
//
// The dialog keeps no state: every check box writes its bit into g_ComponentFlags and every
// notification of the driver combo box selects the camera of its current selection at once; OK
// copies the two patterns into the shell's globals, the close box leaves them. Each opening starts
// from the defaults (camera 0, the default flags and patterns). Main window's thread only, inside
// the modal dialog loop.
#pragma once

#include "platform/win/types.h"

namespace ombrix::app {

INT_PTR CALLBACK CaptureParametersDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace ombrix::app
