// Dialog templates 149-152, geometry in dialog units.
#include <array>

#include "app/resources/app_resources.h"
#include "app/resources/resource_ids.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

namespace ombrix::app {
namespace {

using ombrix::ui::DialogItemTemplate;
using ombrix::ui::DialogTemplate;

constexpr DWORD kVisibleChild = WS_CHILD | WS_VISIBLE;
// DS_SETFONT says that the template names a font, so a dialog with this style must also set
// fontName and pointSize.
constexpr DWORD kPropertyDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
// Differs from the property dialogs' style only in lacking the modal frame.
constexpr DWORD kPlainDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;

// Labels get no WS_TABSTOP, so Tab passes over them; the other helpers all set it.
DialogItemTemplate Label(const char16_t* text, WORD id, short x, short y, short cx, short cy, DWORD align = SS_LEFT) {
  return {u"", ombrix::ui::kStaticAtom, text, id, kVisibleChild | align, 0, x, y, cx, cy};
}
// kind selects the sort of button, such as a push button or a check box that toggles itself.
DialogItemTemplate Button(const char16_t* text, WORD id, DWORD kind, short x, short y, short cx, short cy) {
  return {u"", ombrix::ui::kButtonAtom, text, id, kVisibleChild | WS_TABSTOP | kind, 0, x, y, cx, cy};
}
DialogItemTemplate Edit(WORD id, short x, short y, short cx, short cy) {
  return {u"", ombrix::ui::kEditAtom, u"", id, kVisibleChild | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, x, y, cx, cy};
}
// Unlike the other helpers, this one does not add WS_VISIBLE: the caller passes it in style, which
// lets hidden boxes be made the same way. For a drop-down box, cy includes the opened list, so 121
// is not the height of the closed box.
DialogItemTemplate Combo(WORD id, DWORD style, short x, short y, short cx, short cy) {
  return {u"", ombrix::ui::kComboBoxAtom, u"", id, WS_CHILD | WS_TABSTOP | WS_VSCROLL | style, 0, x, y, cx, cy};
}
// A trackbar is a common control without a predefined atom, so its class goes by name with atom 0.
// The class must be registered before the dialog opens; the main window calls InitCommonControls
// at creation.
DialogItemTemplate Trackbar(WORD id, short x, short y, short cx, short cy) {
  return {TRACKBAR_CLASSW, 0, u"", id, kVisibleChild | WS_TABSTOP | TBS_BOTH | TBS_NOTICKS, 0, x, y, cx, cy};
}

// One row of a camera property dialog: label, trackbar, value box and Auto box.
struct PropertyRowLayout {
  const char16_t* label;
  // The dialog code finds its controls by the identifiers in its PropertyControlRow table, so
  // these three must agree with that table or the row's controls will not be found.
  WORD trackbarId;
  WORD valueBoxId;
  WORD autoBoxId;
};

// What differs between the two property dialogs' layouts.
struct PropertyDialogLayout {
  const char16_t* caption;
  short cx;
  short cy;
  // Paired with rows by index. The tops are listed one by one because the spacing is uneven: in
  // the video dialog the steps run from 12 to 14 units.
  std::array<short, 8> rowTops;
  std::array<PropertyRowLayout, 8> rows;
  short autoBoxX;
  short autoBoxCy;
  short autoHeadX;
  bool centredHeads;
  std::array<WORD, 4> buttonIds;      // Default, OK, Cancel, Apply
  // In the same order as buttonIds and the button texts in PropertyDialog; the three are joined by
  // index, so a change of order must be made in all of them.
  std::array<POINT, 4> buttonOrigins;
};

// The last row starts at 105 and its value box is 12 high, so it ends at 117, just above the
// buttons at 119 and 120. Moving a row down means moving the buttons and raising the height of 142
// as well.
constexpr PropertyDialogLayout kVideoPropertiesLayout = {
    u"Camera Video  Properties",
    291,
    142,
    {13, 25, 38, 51, 64, 78, 91, 105},
    {{{u"Brightness", IDC_BRIGHTNESS_TRACKBAR, IDC_BRIGHTNESS_VALUE, IDC_BRIGHTNESS_AUTO},
      {u"Contrast", IDC_CONTRAST_TRACKBAR, IDC_CONTRAST_VALUE, IDC_CONTRAST_AUTO},
      {u"Hue", IDC_HUE_TRACKBAR, IDC_HUE_VALUE, IDC_HUE_AUTO},
      {u"Saturation", IDC_SATURATION_TRACKBAR, IDC_SATURATION_VALUE, IDC_SATURATION_AUTO},
      {u"Sharpness", IDC_SHARPNESS_TRACKBAR, IDC_SHARPNESS_VALUE, IDC_SHARPNESS_AUTO},
      {u"Gamma", IDC_GAMMA_TRACKBAR, IDC_GAMMA_VALUE, IDC_GAMMA_AUTO},
      {u"WhiteBalance", IDC_WHITE_BALANCE_TRACKBAR, IDC_WHITE_BALANCE_VALUE, IDC_WHITE_BALANCE_AUTO},
      {u"Backlight Comp", IDC_BACKLIGHT_COMP_TRACKBAR, IDC_BACKLIGHT_COMP_VALUE, IDC_BACKLIGHT_COMP_AUTO}}},
    269,
    11,
    261,
    true,
    {IDC_VIDEO_PROPERTIES_DEFAULT, IDC_OK_BUTTON, IDC_VIDEO_PROPERTIES_CANCEL, IDC_VIDEO_PROPERTIES_APPLY},
    {{{21, 120}, {86, 120}, {150, 120}, {221, 119}}},
};

// The room is tighter here: the last Auto box starts at 98 and is 13 high, so it ends at 111,
// exactly where the buttons begin.
constexpr PropertyDialogLayout kCameraPropertiesLayout = {
    u"Camera Control  Properties",
    283,
    134,
    {11, 23, 36, 49, 61, 73, 85, 98},
    {{{u"Pan", IDC_PAN_TRACKBAR, IDC_PAN_VALUE, IDC_PAN_AUTO},
      {u"Tilt", IDC_TILT_TRACKBAR, IDC_TILT_VALUE, IDC_TILT_AUTO},
      {u"Roll", IDC_ROLL_TRACKBAR, IDC_ROLL_VALUE, IDC_ROLL_AUTO},
      {u"Zoom", IDC_ZOOM_TRACKBAR, IDC_ZOOM_VALUE, IDC_ZOOM_AUTO},
      {u"Iris", IDC_IRIS_TRACKBAR, IDC_IRIS_VALUE, IDC_IRIS_AUTO},
      {u"Exposure", IDC_EXPOSURE_TRACKBAR, IDC_EXPOSURE_VALUE, IDC_EXPOSURE_AUTO},
      {u"Focus", IDC_FOCUS_TRACKBAR, IDC_FOCUS_VALUE, IDC_FOCUS_AUTO},
      {u"Flash", IDC_FLASH_TRACKBAR, IDC_FLASH_VALUE, IDC_FLASH_AUTO}}},
    261,
    13,
    253,
    false,
    {IDC_CAMERA_PROPERTIES_DEFAULT, IDC_CAMERA_PROPERTIES_OK, IDC_CAMERA_PROPERTIES_CANCEL,
     IDC_CAMERA_PROPERTIES_APPLY},
    {{{25, 111}, {90, 111}, {154, 111}, {217, 111}}},
};

// Turns a layout into 38 items: eight rows of four controls, two column heads and four buttons.
// The order of the items is also the Tab order, so Tab runs through a row's trackbar, value box
// and Auto box before the next row and reaches the buttons last.
DialogTemplate PropertyDialog(const PropertyDialogLayout& layout) {
  DialogTemplate dialog;
  dialog.style = kPropertyDialogStyle;
  dialog.cx = layout.cx;
  dialog.cy = layout.cy;
  dialog.caption = layout.caption;
  dialog.fontName = u"Sans Serif";
  dialog.pointSize = 8;
  // Applies to the two column heads only; the row labels keep the left alignment that Label uses
  // by default.
  const DWORD headAlign = layout.centredHeads ? SS_CENTER : SS_LEFT;
  for (size_t i = 0; i < layout.rows.size(); ++i) {
    const PropertyRowLayout& row = layout.rows[i];
    const short top = layout.rowTops[i];
    // The labels can share IDC_STATIC because the dialog code never looks one up.
    dialog.items.push_back(Label(row.label, IDC_STATIC, 7, top, 46, 8));
    dialog.items.push_back(Trackbar(row.trackbarId, 55, top, 148, 11));
    dialog.items.push_back(Edit(row.valueBoxId, 218, top, 29, 12));
    dialog.items.push_back(Button(u"", row.autoBoxId, BS_AUTOCHECKBOX, layout.autoBoxX, top, 14, layout.autoBoxCy));
  }
  dialog.items.push_back(Label(u"Value", IDC_STATIC, 218, 1, 19, 8, headAlign));
  dialog.items.push_back(Label(u"Auto", IDC_STATIC, layout.autoHeadX, 0, 22, 8, headAlign));
  constexpr const char16_t* kButtonTexts[4] = {u"Default", u"OK", u"Cancel", u"Apply"};
  for (size_t i = 0; i < 4; ++i) {
    const POINT origin = layout.buttonOrigins[i];
    // POINT holds LONG coordinates while the template takes short, hence the casts; the largest
    // origin is 221, so nothing is cut off.
    dialog.items.push_back(Button(kButtonTexts[i], layout.buttonIds[i], BS_PUSHBUTTON, static_cast<short>(origin.x),
                                  static_cast<short>(origin.y), 50, 14));
  }
  return dialog;
}

DialogTemplate CapturePinDialog() {
  DialogTemplate dialog;
  dialog.style = kPropertyDialogStyle;
  dialog.cx = 228;
  dialog.cy = 116;
  dialog.caption = u"Capture Pin";
  dialog.fontName = u"MS Shell Dlg";
  dialog.pointSize = 8;
  // The colour-space and still-size rows are never shown.
  DialogItemTemplate colourLabel = Label(u"Color Space/Compression", IDC_STATIC, 16, 43, 82, 8);
  DialogItemTemplate stillLabel = Label(u"Still Output Size", IDC_STATIC, 16, 67, 73, 8);
  // Label makes its text visible, so the bit has to be taken off afterwards, whereas the matching
  // combo boxes are hidden by not passing WS_VISIBLE. Hidden controls are still created with the
  // dialog, so both boxes can be reached by identifier.
  colourLabel.style &= ~WS_VISIBLE;
  stillLabel.style &= ~WS_VISIBLE;
  dialog.items = {
      Button(u"OK", IDC_CAPTURE_PIN_OK, BS_DEFPUSHBUTTON, 19, 90, 34, 14),
      Button(u"Cancel", IDC_CAPTURE_PIN_CANCEL, BS_PUSHBUTTON, 77, 90, 34, 14),
      Button(u"Apply", IDC_CAPTURE_PIN_APPLY, BS_PUSHBUTTON, 135, 90, 34, 14),
      Label(u"Capture Output Size", IDC_STATIC, 16, 19, 73, 8),
      Combo(IDC_CAPTURE_SIZE_COMBO, WS_VISIBLE | CBS_DROPDOWN | CBS_NOINTEGRALHEIGHT, 119, 19, 101, 121),
      colourLabel,
      Combo(IDC_COLOR_SPACE_COMBO, CBS_DROPDOWN | CBS_SORT, 119, 43, 73, 36),
      stillLabel,
      Combo(IDC_STILL_SIZE_COMBO, CBS_DROPDOWN, 119, 67, 59, 42),
  };
  return dialog;
}

// Holds the layout only: the edits start empty and the check boxes unchecked, so the current
// settings have to be filled in when the dialog opens.
DialogTemplate CaptureParametersDialog() {
  DialogTemplate dialog;
  dialog.style = kPlainDialogStyle;
  dialog.cx = 139;
  dialog.cy = 162;
  dialog.caption = u"CaptureParameters";
  dialog.fontName = u"MS Shell Dlg";
  dialog.pointSize = 8;
  // The check boxes stand in two columns, at x 5 and 76, and are listed in pairs from left to
  // right, so Tab moves across each line before going down.
  dialog.items = {
      Label(u"Driver", IDC_DRIVER_LABEL, 6, 5, 20, 8),
      Combo(IDC_DRIVER_COMBO, WS_VISIBLE | CBS_DROPDOWN, 37, 3, 101, 30),
      Label(u"Still", IDC_STILL_LABEL, 6, 25, 12, 8),
      Edit(IDC_STILL_PATTERN_EDIT, 37, 21, 101, 14),
      Label(u"Stream", IDC_STREAM_LABEL, 6, 43, 24, 8),
      Edit(IDC_STREAM_PATTERN_EDIT, 37, 41, 101, 14),
      Button(u"VideoCapture", IDC_VIDEO_CAPTURE_CHECK, BS_AUTOCHECKBOX, 5, 65, 59, 10),
      Button(u"AudioCapture", IDC_AUDIO_CAPTURE_CHECK, BS_AUTOCHECKBOX, 76, 66, 60, 10),
      Button(u"Video Encoder", IDC_VIDEO_ENCODER_CHECK, BS_AUTOCHECKBOX, 5, 81, 61, 10),
      Button(u"Audio Encoder", IDC_AUDIO_ENCODER_CHECK, BS_AUTOCHECKBOX, 76, 81, 62, 10),
      Button(u"Still Image Sink", IDC_STILL_IMAGE_SINK_CHECK, BS_AUTOCHECKBOX, 5, 97, 63, 10),
      Button(u"Intelliconnect", IDC_INTELLICONNECT_CHECK, BS_CHECKBOX, 76, 97, 59, 10),  // plain: never toggles itself
      Button(u"File Mux", IDC_FILE_MUX_CHECK, BS_AUTOCHECKBOX, 5, 113, 42, 10),
      Button(u"SimulControl", IDC_SIMULTANEOUS_CONTROL_CHECK, BS_AUTOCHECKBOX, 76, 113, 55, 10),
      Button(u"VideoRenderer", IDC_VIDEO_RENDERER_CHECK, BS_AUTOCHECKBOX, 5, 127, 63, 10),
      Button(u"OK", IDC_OK_BUTTON, BS_PUSHBUTTON, 53, 145, 50, 14),
  };
  return dialog;
}

}  // namespace

// Builds all the templates anew on each call and returns them by value, so the caller owns its
// copy. Both property dialogs come from one builder and differ only in the layout passed in.
std::vector<ombrix::ui::DialogResource> DialogTemplates() {
  return {
      {IDD_VIDEO_PROPERTIES, PropertyDialog(kVideoPropertiesLayout)},
      {IDD_CAMERA_PROPERTIES, PropertyDialog(kCameraPropertiesLayout)},
      {IDD_CAPTURE_PIN, CapturePinDialog()},
      {IDD_CAPTURE_PARAMETERS, CaptureParametersDialog()},
  };
}

}  // namespace ombrix::app
