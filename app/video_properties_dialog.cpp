/*
 * Binds the shared property dialog code to the image properties of the camera. A table of rows
 * joins each property to its three controls, and one constant definition adds the property set,
 * the buttons and the trackbar mode. The dialog procedure and the auto-mode function hold no logic
 * of their own: both pass that definition on.
 */
#include "app/video_properties_dialog.h"

#include "app/app_globals.h"
#include "app/property_dialog.h"
#include "app/resources/resource_ids.h"
#include "media/base/camera.h"
#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"

// ColorEnable and Gain have no row.
std::array<PropertyControlRow, 8> g_VideoPropertyRows = {
    PropertyRow(VideoProcAmp_Brightness, IDC_BRIGHTNESS_TRACKBAR, IDC_BRIGHTNESS_VALUE, IDC_BRIGHTNESS_AUTO),
    PropertyRow(VideoProcAmp_Contrast, IDC_CONTRAST_TRACKBAR, IDC_CONTRAST_VALUE, IDC_CONTRAST_AUTO),
    PropertyRow(VideoProcAmp_Hue, IDC_HUE_TRACKBAR, IDC_HUE_VALUE, IDC_HUE_AUTO),
    PropertyRow(VideoProcAmp_Saturation, IDC_SATURATION_TRACKBAR, IDC_SATURATION_VALUE, IDC_SATURATION_AUTO),
    PropertyRow(VideoProcAmp_Sharpness, IDC_SHARPNESS_TRACKBAR, IDC_SHARPNESS_VALUE, IDC_SHARPNESS_AUTO),
    PropertyRow(VideoProcAmp_Gamma, IDC_GAMMA_TRACKBAR, IDC_GAMMA_VALUE, IDC_GAMMA_AUTO),
    PropertyRow(VideoProcAmp_WhiteBalance, IDC_WHITE_BALANCE_TRACKBAR, IDC_WHITE_BALANCE_VALUE, IDC_WHITE_BALANCE_AUTO),
    PropertyRow(VideoProcAmp_BacklightCompensation, IDC_BACKLIGHT_COMP_TRACKBAR, IDC_BACKLIGHT_COMP_VALUE,
                IDC_BACKLIGHT_COMP_AUTO),
};

namespace {

// Filled by position: the buttons stand in the order Default, OK, Cancel, Apply, and all four are
// WORD constants, so check the order by eye after an edit.
const ombrix::app::PropertyDialogDefinition kVideoPropertiesDialog = {
    PROPERTY_VIDPROCAMP,          g_VideoPropertyRows,        IDC_VIDEO_PROPERTIES_DEFAULT,
    IDC_OK_BUTTON,                IDC_VIDEO_PROPERTIES_CANCEL, IDC_VIDEO_PROPERTIES_APPLY,
    ombrix::app::TrackbarValues::Packed16Bit,
};

}  // namespace

// Windows calls a dialog procedure with these four arguments only, so this wrapper supplies the
// definition.
INT_PTR CALLBACK VideoPropertiesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return ombrix::app::HandlePropertyDialogMessage(kVideoPropertiesDialog, dialog, message, wParam, lParam);
}

HRESULT SetVideoProcAmpAutoMode(HWND dialog, int row, BOOL checked) {
  return ombrix::app::SetPropertyRowAutoMode(kVideoPropertiesDialog, dialog, row, checked);
}

namespace ombrix::app {

// DialogBoxW returns only once the dialog has ended. The template is looked up in g_hInstance,
// which InitInstance must have set before.
void OpenVideoPropertiesDialog(HWND owner) {
  DialogBoxW(g_hInstance, MAKEINTRESOURCE(IDD_VIDEO_PROPERTIES), owner, VideoPropertiesDialogProc);
}

}  // namespace ombrix::app
