// The camera property dialogs' one design, shared by "Camera Video  Properties" (video-proc-amp
// set) and "Camera Control  Properties" (camera-control set): per row a trackbar written to the
// camera on every move, a value box and an "Auto" box; Default writes the driver's defaults;
// Cancel and the close box put back the values saved at set-up or the last Apply; OK and Apply
// save the current values. A number typed into a value box is applied (clamped to the range,
// snapped to the step) as a trackbar move when the box loses the focus or on Enter, which then
// does not close the dialog. Every camera access goes through g_CaptureFramework's property
// operations with the dialog's set.
//
// Threads: the main window's thread, inside the modal dialog loop.
#pragma once

#include <span>

#include "app/property_control_row.h"
#include "capture/camera_property_set.h"
#include "platform/win/types.h"

namespace ombrix::app {

// How trackbar values travel: packed into 16-bit halves of one range message with positions cut
// to signed 16 bits, or as whole 32-bit values.
enum class TrackbarValues { Packed16Bit, Whole32Bit };

// What one property dialog is made of.
struct PropertyDialogDefinition {
  CameraPropertySet set;
  std::span<PropertyControlRow> rows;  // the dialog's static table
  int defaultId;
  int okId;
  int cancelId;
  int applyId;
  TrackbarValues trackbarValues;
};

// The dialog procedure of either dialog: WM_INITDIALOG, WM_COMMAND, WM_HSCROLL and WM_CLOSE;
// FALSE for every other message.
INT_PTR HandlePropertyDialogMessage(const PropertyDialogDefinition& definition, HWND dialog, UINT message,
                                    WPARAM wParam, LPARAM lParam);

// Switches row between automatic (checked) and manual, then enables "Apply". Checked: the
// trackbar and value box are disabled ("Auto" shown) and the property is put in automatic mode;
// the write's result. Unchecked: when the property allows manual control, the controls are
// enabled and the current value is written back in manual mode; S_OK.
HRESULT SetPropertyRowAutoMode(const PropertyDialogDefinition& definition, HWND dialog, int row, BOOL checked);

}  // namespace ombrix::app
