#include "app/capture_pin_dialog.h"

#include "app/app_globals.h"
#include "app/capability_info.h"
#include "app/capture_format_choice.h"
#include "app/capture_format_sync.h"
#include "app/graph_startup.h"
#include "app/picture_layout.h"
#include "app/resources/resource_ids.h"
#include "platform/kernel/debug_output.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"
#include "platform/ui/window.h"

namespace {

constexpr LPARAM kListItemHeight = 20;

// One entry per capture capability, so an entry's position is its capability index (taken to
// 8 bits, as the dialog keeps the choice). A capability that cannot be read still gets an entry.
void FillCapabilityList(HWND dialog) {
  for (DWORD i = 0; i < g_NumofCaptureResolutions; ++i) {
    CapabilityInfo info{};
    const std::u16string text = SUCCEEDED(GetCapabilityInfo(STREAM_CAPTURE, &info, static_cast<BYTE>(i)))
                                    ? ombrix::app::CapabilityEntryText(info)
                                    : u"Unavailable";
    SendDlgItemMessageW(dialog, IDC_CAPTURE_SIZE_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
}

INT_PTR OnInitDialog(HWND dialog) {
  RECT rect;
  if (!GetWindowRect(dialog, &rect)) return FALSE;
  SetWindowPos(dialog, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  FillCapabilityList(dialog);
  SendDlgItemMessageW(dialog, IDC_CAPTURE_SIZE_COMBO, CB_SETCURSEL, g_CaptureFormatIndex, 0);
  SendDlgItemMessageW(dialog, IDC_CAPTURE_SIZE_COMBO, CB_SETITEMHEIGHT, 0, kListItemHeight);
  return FALSE;
}

void SetChosenFormat(StreamType stream, const MediaTypePtr& mt) {
  if (FAILED(g_CaptureFramework.SetFormat(stream, mt.get()))) NKDbgPrintfW(u"SetFormat Fails\r\n");
}

// Rebuilds the graph as the main window builds it, with the chosen formats stored first so that
// the new graph's pins connect with them.
void RebuildGraphWith(BYTE selection) {
  SelectMatchingFormat(STREAM_CAPTURE, selection, STREAM_CAPTURE);
  SelectMatchingFormat(STREAM_STILL, selection, STREAM_CAPTURE);
  g_CaptureFormatIndex = selection;
  g_CaptureFramework.Cleanup();
  SetChosenFormat(STREAM_CAPTURE, g_pCaptureMediaType);
  SetChosenFormat(STREAM_STILL, g_pStillMediaType);

  const RECT videoRect = ombrix::app::VideoWindowRect();
  const HRESULT initialized = g_CaptureFramework.Init(g_hMainWindow, &videoRect, g_ComponentFlags);
  ombrix::app::FitPictureToWindow(g_hMainWindow);  // what was built shows fitted, as at start-up
  if (FAILED(initialized)) return;
  if (FAILED(g_CaptureFramework.SetStillFileName(g_StillFilePattern)))
    NKDbgPrintfW(u"Vantrel: Failed to set the still image file name.");
  if (FAILED(g_CaptureFramework.SetVideoFileName(g_VideoFilePattern)))
    NKDbgPrintfW(u"Vantrel: Failed to set the video capture file name.");
  if (FAILED(g_CaptureFramework.RunGraph())) NKDbgPrintfW(u"Vantrel: Starting the capture graph failed.");
}

// OK and Apply alike: apply a changed choice, then close. No selection reads as 255.
void OnApplyChoice(HWND dialog) {
  const auto selection =
      static_cast<BYTE>(SendDlgItemMessageW(dialog, IDC_CAPTURE_SIZE_COMBO, CB_GETCURSEL, 0, 0));
  if (selection != g_CaptureFormatIndex) RebuildGraphWith(selection);
  EndDialog(dialog, IDOK);
}

INT_PTR OnCommand(HWND dialog, WORD id) {
  switch (id) {
    case IDC_CAPTURE_PIN_OK:
    case IDC_CAPTURE_PIN_APPLY:
      OnApplyChoice(dialog);
      return TRUE;
    case IDC_CAPTURE_PIN_CANCEL:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

INT_PTR CALLBACK CapturePinDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog(dialog);
    case WM_COMMAND:
      return OnCommand(dialog, LOWORD(wParam));
    case WM_CLOSE:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

namespace ombrix::app {

void OpenCapturePinDialog(HWND owner) {
  DialogBoxW(g_hInstance, MAKEINTRESOURCE(IDD_CAPTURE_PIN), owner, CapturePinDialogProc);
}

}  // namespace ombrix::app
