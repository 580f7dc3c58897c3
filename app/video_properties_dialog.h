// "Camera Video  Properties" (template 149): the camera's eight image properties of the
// video-proc-amp set, one row each (see property_dialog.h for the behaviour). Its trackbars take
// their range packed into 16-bit halves and positions cut to 16 bits.
//
// Threads: the main window's thread; the dialog is modal.
#pragma once

#include <array>

#include "app/property_control_row.h"
#include "platform/win/types.h"

// The dialog's rows, static for the whole process (one opening to the next).
extern std::array<PropertyControlRow, 8> g_VideoPropertyRows;

INT_PTR CALLBACK VideoPropertiesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// SetPropertyRowAutoMode for a row of this dialog.
HRESULT SetVideoProcAmpAutoMode(HWND dialog, int row, BOOL checked);

namespace ombrix::app {
// Command "Video Property": the modal dialog owned by owner; its result is not used.
void OpenVideoPropertiesDialog(HWND owner);
}  // namespace ombrix::app
