/*
 * Ties the shared property dialog code to the camera-control property set. One constant definition
 * joins the set, the eight rows and the button ids, and both the dialog procedure and
 * SetCameraControlAutoMode hand it on, so user input and direct calls work on the same rows. A new
 * property needs a row here, and the array size changed both here and in the header.
 */
#include "app/camera_properties_dialog.h"

#include "app/app_globals.h"
#include "app/property_dialog.h"
#include "app/resources/resource_ids.h"
#include "media/base/camera.h"
#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"

// Iris comes before Exposure, as the rows are laid out, not as the set numbers them.
std::array<PropertyControlRow, 8> g_CameraPropertyRows = {
    PropertyRow(CameraControl_Pan, IDC_PAN_TRACKBAR, IDC_PAN_VALUE, IDC_PAN_AUTO),
    PropertyRow(CameraControl_Tilt, IDC_TILT_TRACKBAR, IDC_TILT_VALUE, IDC_TILT_AUTO),
    PropertyRow(CameraControl_Roll, IDC_ROLL_TRACKBAR, IDC_ROLL_VALUE, IDC_ROLL_AUTO),
    PropertyRow(CameraControl_Zoom, IDC_ZOOM_TRACKBAR, IDC_ZOOM_VALUE, IDC_ZOOM_AUTO),
    PropertyRow(CameraControl_Iris, IDC_IRIS_TRACKBAR, IDC_IRIS_VALUE, IDC_IRIS_AUTO),
    PropertyRow(CameraControl_Exposure, IDC_EXPOSURE_TRACKBAR, IDC_EXPOSURE_VALUE, IDC_EXPOSURE_AUTO),
    PropertyRow(CameraControl_Focus, IDC_FOCUS_TRACKBAR, IDC_FOCUS_VALUE, IDC_FOCUS_AUTO),
    PropertyRow(CameraControl_Flash, IDC_FLASH_TRACKBAR, IDC_FLASH_VALUE, IDC_FLASH_AUTO),
};

namespace {

// Defined after g_CameraPropertyRows, so within this file the rows are initialised before the
// definition that names them.
const ombrix::app::PropertyDialogDefinition kCameraPropertiesDialog = {
    PROPERTY_CAMERACONTROL,          g_CameraPropertyRows,          IDC_CAMERA_PROPERTIES_DEFAULT,
    IDC_CAMERA_PROPERTIES_OK,        IDC_CAMERA_PROPERTIES_CANCEL,  IDC_CAMERA_PROPERTIES_APPLY,
    ombrix::app::TrackbarValues::Whole32Bit,
};

}  // namespace

// Windows passes a dialog procedure these four arguments only, so this wrapper is where the shared
// handler gets this dialog's definition.
INT_PTR CALLBACK CameraPropertiesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return ombrix::app::HandlePropertyDialogMessage(kCameraPropertiesDialog, dialog, message, wParam, lParam);
}

HRESULT SetCameraControlAutoMode(HWND dialog, int row, BOOL checked) {
  return ombrix::app::SetPropertyRowAutoMode(kCameraPropertiesDialog, dialog, row, checked);
}

namespace ombrix::app {

void OpenCameraPropertiesDialog(HWND owner) {
  // Runs its own message loop and returns only once the dialog has ended.
  DialogBoxW(g_hInstance, MAKEINTRESOURCE(IDD_CAMERA_PROPERTIES), owner, CameraPropertiesDialogProc);
}

}  // namespace ombrix::app
