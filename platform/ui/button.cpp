// "BUTTON": push buttons, check boxes, radio buttons. A click (BM_CLICK, a mouse release, Space)
// toggles the automatic kinds and notifies BN_CLICKED.
#include "platform/ui/builtin_procs.h"
#include "platform/ui/controls.h"
#include "platform/ui/message.h"
#include "platform/ui/view_notices.h"
#include "platform/ui/window.h"
#include "platform/ui/window_table.h"

using namespace ombrix::ui::detail;

namespace {

// WM_NCCREATE attaches this state. When ControlLocked gives null instead, the helpers below answer
// unchecked or no change.
struct ButtonState : ControlState {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
};

DWORD TypeOf(HWND hwnd) {
  return WithWindow(hwnd, [](WindowData& w) { return w.style & BS_TYPEMASK; }).value_or(DWORD{0});
}

// The check state after a click; kinds that do not toggle themselves keep theirs.
UINT NextCheck(DWORD type, UINT check) {
  switch (type) {
    case BS_AUTOCHECKBOX: return check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    // Steps through 0, 1, 2 and back to 0: unchecked, checked, indeterminate, unchecked.
    case BS_AUTO3STATE: return (check + 1) % 3;
    case BS_AUTORADIOBUTTON: return BST_CHECKED;
    default: return check;
  }
}

bool SetCheck(HWND hwnd, UINT check) {
  bool changed = WithWindow(hwnd, [&](WindowData& w) {
    auto* s = ControlLocked<ButtonState>(w);
    // An equal value reports no change, so NoticeChanged runs only for a real one, after the
    // WithWindow callback has returned.
    if (!s || s->check == check) return false;
    s->check = check;
    return true;
  }).value_or(false);
  if (changed) NoticeChanged(hwnd);
  return changed;
}

UINT GetCheck(HWND hwnd) {
  return WithWindow(hwnd, [](WindowData& w) {
    auto* s = ControlLocked<ButtonState>(w);
    return s ? s->check : UINT{0};
  }).value_or(UINT{0});
}

// Unchecks the other automatic radio buttons of the group.
void UncheckGroup(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  // Starts at the first sibling, because the buttons to clear can come before hwnd as well as
  // after it.
  for (HWND sibling = GetWindow(hwnd, GW_HWNDFIRST); sibling; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
    // The kind is tested before the type, since the low style bits mean something else in other
    // window classes.
    if (sibling != hwnd && GetParent(sibling) == parent && KindOf(sibling) == ControlKind::Button &&
        TypeOf(sibling) == BS_AUTORADIOBUTTON) {
      SetCheck(sibling, BST_UNCHECKED);
    }
  }
}

void Click(HWND hwnd) {
  const DWORD type = TypeOf(hwnd);
  const UINT before = GetCheck(hwnd);
  const UINT after = NextCheck(type, before);
  // The new state is stored before BN_CLICKED goes out, so a handler that sends BM_GETCHECK sees
  // the result of the click. A click on a radio button already checked stores nothing here but
  // still notifies.
  if (after != before) SetCheck(hwnd, after);
  if (type == BS_AUTORADIOBUTTON) UncheckGroup(hwnd);
  NotifyParent(hwnd, BN_CLICKED);
}

}  // namespace

namespace ombrix::ui::detail {

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE:
      WithWindow(hwnd, [](WindowData& w) {
        w.control = std::make_unique<ButtonState>();
      });
      return TRUE;
    case BM_GETCHECK:
      return GetCheck(hwnd);
    case BM_SETCHECK: {
      const DWORD type = TypeOf(hwnd);
      if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_GROUPBOX) return 0;
      // Keeps the state within 0 to 2: a wParam of 5 is stored as BST_CHECKED.
      SetCheck(hwnd, static_cast<UINT>(wParam) > BST_INDETERMINATE ? BST_CHECKED : static_cast<UINT>(wParam));
      return 0;
    }
    case BM_GETSTATE:
      return GetCheck(hwnd) | (GetFocus() == hwnd ? BST_FOCUS : 0);
    case BM_SETSTYLE:
      // Swaps only the type bits; the other style bits and the check state stay.
      SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>((GetWindowLongW(hwnd, GWL_STYLE) & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK)));
      return 0;
    case BM_CLICK:
      if (IsWindowEnabled(hwnd)) Click(hwnd);
      return 0;
    case WM_LBUTTONUP:
      Click(hwnd);
      return 0;
    case WM_KEYUP:
      // Acts on release, so the repeated WM_KEYDOWN messages of a held key give one click.
      if (wParam == VK_SPACE) Click(hwnd);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (GetWindowLongW(hwnd, GWL_STYLE) & BS_NOTIFY) NotifyParent(hwnd, msg == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace ombrix::ui::detail
