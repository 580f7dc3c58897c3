#include "app/capture_parameters_dialog.h"

#include "app/app_globals.h"
#include "app/resources/resource_ids.h"
#include "platform/kernel/debug_output.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message.h"

namespace ombrix::app {
namespace {

struct ComponentCheckBox {
  WORD id;
  ComponentFlags bit;
};

constexpr ComponentCheckBox kComponentCheckBoxes[] = {
    {IDC_VIDEO_CAPTURE_CHECK, VIDEO_CAPTURE_FILTER},
    {IDC_STILL_IMAGE_SINK_CHECK, STILL_IMAGE_SINK},
    {IDC_VIDEO_RENDERER_CHECK, VIDEO_RENDERER},
    {IDC_INTELLICONNECT_CHECK, INTELLICONNECT},  // a plain box: never checked, so a click only clears
    {IDC_FILE_MUX_CHECK, FILE_MUX},
    {IDC_AUDIO_CAPTURE_CHECK, AUDIO_CAPTURE_FILTER},
    {IDC_VIDEO_ENCODER_CHECK, VIDEO_ENCODER},
    {IDC_AUDIO_ENCODER_CHECK, AUDIO_ENCODER},
    {IDC_SIMULTANEOUS_CONTROL_CHECK, SIMULTANEOUS_CONTROL},
};

// The boxes of DEFAULT_COMPONENT_FLAGS, in the order they are checked at set-up.
constexpr WORD kDefaultCheckedBoxes[] = {IDC_VIDEO_CAPTURE_CHECK, IDC_VIDEO_RENDERER_CHECK, IDC_STILL_IMAGE_SINK_CHECK,
                                         IDC_FILE_MUX_CHECK, IDC_VIDEO_ENCODER_CHECK};

const ComponentCheckBox* FindCheckBox(WORD id) {
  for (const ComponentCheckBox& box : kComponentCheckBoxes)
    if (box.id == id) return &box;
  return nullptr;
}

// Item positions are camera indices, so the names go in list order.
void FillDriverCombo(HWND dialog) {
  WCHAR** names = nullptr;
  LONG count = 0;
  if (FAILED(g_CaptureFramework.GetDriverList(&names, &count))) {
    NKDbgPrintfW(u"Vantrel: Retrieving the driver list failed.");
    return;
  }
  for (LONG i = 0; i < count; ++i)
    SendDlgItemMessageW(dialog, IDC_DRIVER_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names[i]));
}

// With no current selection the index is -1, which the framework refuses.
void SelectCurrentCamera(HWND dialog) {
  const LONG index = static_cast<LONG>(SendDlgItemMessageW(dialog, IDC_DRIVER_COMBO, CB_GETCURSEL, 0, 0));
  if (FAILED(g_CaptureFramework.SelectCameraDevice(index)))
    NKDbgPrintfW(u"Vantrel: Selecting the camera device failed.");
}

INT_PTR OnInitDialog(HWND dialog) {
  FillDriverCombo(dialog);
  SendDlgItemMessageW(dialog, IDC_DRIVER_COMBO, CB_SETCURSEL, 0, 0);
  SelectCurrentCamera(dialog);
  SetDlgItemTextW(dialog, IDC_STILL_PATTERN_EDIT, DEFAULT_STILL_FILE_PATTERN);
  SetDlgItemTextW(dialog, IDC_STREAM_PATTERN_EDIT, DEFAULT_VIDEO_FILE_PATTERN);
  for (WORD id : kDefaultCheckedBoxes) CheckDlgButton(dialog, id, BST_CHECKED);
  g_ComponentFlags = DEFAULT_COMPONENT_FLAGS;
  return TRUE;
}

void ApplyCheckBox(HWND dialog, const ComponentCheckBox& box) {
  if (IsDlgButtonChecked(dialog, box.id) == BST_CHECKED)
    g_ComponentFlags |= box.bit;
  else
    g_ComponentFlags &= ~box.bit;
}

// GetDlgItemTextW cuts to the buffer: at most FILE_PATTERN_CHARS - 1 characters and the terminator.
void CopyPatterns(HWND dialog) {
  GetDlgItemTextW(dialog, IDC_STILL_PATTERN_EDIT, g_StillFilePattern, FILE_PATTERN_CHARS);
  GetDlgItemTextW(dialog, IDC_STREAM_PATTERN_EDIT, g_VideoFilePattern, FILE_PATTERN_CHARS);
}

// The notification code is not looked at: every message of a control counts.
INT_PTR OnCommand(HWND dialog, WORD id) {
  if (const ComponentCheckBox* box = FindCheckBox(id)) {
    ApplyCheckBox(dialog, *box);
    return FALSE;
  }
  if (id == IDC_DRIVER_COMBO) {
    SelectCurrentCamera(dialog);
    return FALSE;
  }
  if (id == IDC_OK_BUTTON) {
    CopyPatterns(dialog);
    EndDialog(dialog, IDOK);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

INT_PTR CALLBACK CaptureParametersDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog(dialog);
    case WM_COMMAND:
      return OnCommand(dialog, LOWORD(wParam));
    case WM_CLOSE:
      // The patterns stay as they were; flag and camera choices were applied when made.
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace ombrix::app
