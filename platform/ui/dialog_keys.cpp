// The dialog keyboard (IsDialogMessageW), run by the modal loop for every dialog and message box.
//
//   Tab, Shift+Tab  the focus moves among the visible, enabled WS_TABSTOP controls.
//   Escape          acts as the dialog's close box: WM_CLOSE, which the default handling turns
//                   into IDCANCEL, so a procedure that restores state on its close box does so here.
//   Enter           presses the focused push button; else the default button (DM_GETDEFID, which
//                   falls back as dialog_buttons.h says); else sends IDOK.
// A control that needs the key for itself keeps it: a multi-line edit its Enter, a combo box with
// its list open both Enter and Escape (they close the list).
#include <algorithm>
#include <vector>

#include "platform/ui/builtin_procs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_buttons.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"

using namespace ombrix::ui::detail;

namespace {

constexpr WCHAR kEscapeCharacter = 27;

bool IsTabStop(HWND c) {
  const DWORD style = static_cast<DWORD>(GetWindowLongW(c, GWL_STYLE));
  return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

void MoveFocus(HWND dialog, bool backwards) {
  std::vector<HWND> stops;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (IsTabStop(c)) stops.push_back(c);
  }
  if (stops.empty()) return;
  auto it = std::find(stops.begin(), stops.end(), GetFocus());
  size_t i = it == stops.end() ? 0 : static_cast<size_t>(it - stops.begin());
  if (it != stops.end()) i = backwards ? (i + stops.size() - 1) % stops.size() : (i + 1) % stops.size();
  SetFocus(stops[i]);
  // An edit reached by Tab is selected whole, so typing replaces what it holds.
  if (SendMessageW(stops[i], WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(stops[i], EM_SETSEL, 0, -1);
}

bool HasOpenList(HWND hwnd) {
  return KindOf(hwnd) == ControlKind::ComboBox && SendMessageW(hwnd, CB_GETDROPPEDSTATE, 0, 0);
}

bool IsMultiLineEdit(HWND hwnd) {
  return KindOf(hwnd) == ControlKind::Edit && (GetWindowLongW(hwnd, GWL_STYLE) & ES_MULTILINE);
}

// Whether the focused control takes this key itself rather than the dialog.
bool FocusKeepsKey(HWND dialog, UINT vk) {
  HWND focus = GetFocus();
  if (!focus || !IsChild(dialog, focus)) return false;
  switch (vk) {
    case VK_RETURN:
      return IsMultiLineEdit(focus) || HasOpenList(focus);
    case VK_ESCAPE:
      return HasOpenList(focus);
    default:
      return false;
  }
}

void PressDefaultButton(HWND dialog) {
  HWND focus = GetFocus();
  if (focus && IsChild(dialog, focus) && IsPushButton(focus)) {
    PressDialogButton(dialog, GetDlgCtrlID(focus));
    return;
  }
  const auto def = static_cast<DWORD_PTR>(SendMessageW(dialog, DM_GETDEFID, 0, 0));
  PressDialogButton(dialog, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK);
}

// The dialog's own keys; false for the others.
bool HandleDialogKey(HWND dialog, UINT vk) {
  switch (vk) {
    case VK_TAB:
      MoveFocus(dialog, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
      return true;
    case VK_ESCAPE:
      if (FocusKeepsKey(dialog, vk)) return false;
      SendMessageW(dialog, WM_CLOSE, 0, 0);
      return true;
    case VK_RETURN:
      if (FocusKeepsKey(dialog, vk)) return false;
      PressDefaultButton(dialog);
      return true;
    default:
      return false;
  }
}

// The characters of the keys handled above, which would otherwise be typed too.
bool IsCharacterOfDialogKey(HWND dialog, WPARAM ch) {
  switch (ch) {
    case u'\t':
      return true;
    case u'\r':
      return !FocusKeepsKey(dialog, VK_RETURN);
    case kEscapeCharacter:
      return !FocusKeepsKey(dialog, VK_ESCAPE);
    default:
      return false;
  }
}

}  // namespace

BOOL IsDialogMessageW(HWND dialog, LPMSG msg) {
  if (!msg || !IsWindow(dialog) || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
  if (msg->message == WM_KEYDOWN && HandleDialogKey(dialog, static_cast<UINT>(msg->wParam))) return TRUE;
  if (msg->message == WM_CHAR && IsCharacterOfDialogKey(dialog, msg->wParam)) return TRUE;
  TranslateMessage(msg);
  DispatchMessageW(msg);
  return TRUE;
}
