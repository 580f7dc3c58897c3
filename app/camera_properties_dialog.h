// "Camera Control  Properties" (template 150): the camera's eight camera-head properties of the
// camera-control set, one row each (see property_dialog.h for the behaviour). Its trackbars take
// whole 32-bit ranges and positions.
//
// Threads: the main window's thread; the dialog is modal.
#pragma once

#include <array>

#include "app/property_control_row.h"
#include "platform/win/types.h"

// The dialog's rows, static for the whole process (one opening to the next).
extern std::array<PropertyControlRow, 8> g_CameraPropertyRows;

INT_PTR CALLBACK CameraPropertiesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// SetPropertyRowAutoMode for a row of this dialog.
HRESULT SetCameraControlAutoMode(HWND dialog, int row, BOOL checked);

namespace ombrix::app {
// Command "Camera Property": the modal dialog owned by owner; its result is not used.
void OpenCameraPropertiesDialog(HWND owner);
}  // namespace ombrix::app
