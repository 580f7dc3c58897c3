// The command bar: a child across the top of its parent carrying a menu bar and a close box.
#include "platform/ui/command_bar.h"

#include <utility>

#include "platform/ui/builtin_procs.h"
#include "platform/ui/controls.h"
#include "platform/ui/menu.h"
#include "platform/ui/message.h"
#include "platform/ui/resources.h"
#include "platform/ui/view_notices.h"
#include "platform/ui/window.h"
#include "platform/ui/window_table.h"

using namespace ombrix::ui::detail;

namespace {

// The model kept in the bar's window entry. The bar owns menu, which stays null until one is
// inserted; adornments holds the flags of the latest CommandBar_AddAdornments call.
struct CommandBarState : ControlState {
  HMENU menu = nullptr;
  bool closeBox = false;
  DWORD adornments = 0;
};

// Runs action on the bar's state inside WithWindow and returns its result, or fallback when the
// window is gone or carries no command bar state. Callers keep actions to plain reads and swaps,
// and destroy menus or send notices after it returns.
template <typename F, typename R>
R WithBar(HWND hwnd, R fallback, F&& action) {
  return WithWindow(hwnd, [&](WindowData& w) {
    auto* s = ControlLocked<CommandBarState>(w);
    return s ? action(*s) : fallback;
  }).value_or(fallback);
}

// Takes ownership of menu. A null one, as from a failed load, is refused and leaves the present
// menu in place. Callers check KindOf first, because a window without bar state looks here just
// like a bar that had no menu.
BOOL SetMenu(HWND commandBar, HMENU menu) {
  if (!menu) return FALSE;
  HMENU old = WithBar(commandBar, static_cast<HMENU>(nullptr), [&](CommandBarState& s) { return std::exchange(s.menu, menu); });
  if (old) DestroyMenu(old);
  NoticeChanged(commandBar);
  return TRUE;
}

// Client rectangles start at 0,0, so right is the width: when the parent grows from 240 to 320,
// the bar's 240 differs and it is resized to 320, keeping its height and position.
void FitParentWidth(HWND bar) {
  RECT client{};
  RECT own{};
  if (!GetClientRect(GetParent(bar), &client) || !GetClientRect(bar, &own)) return;
  // Its own WM_SIZE from this change finds the width right and stops there.
  if (own.right != client.right) SetWindowPos(bar, nullptr, 0, 0, client.right, own.bottom, SWP_NOMOVE | SWP_NOZORDER);
}

}  // namespace

namespace ombrix::ui::detail {

LRESULT CommandBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE:
      // Until this message has run, WithBar finds no state and gives its fallback.
      WithWindow(hwnd, [](WindowData& w) {
        w.control = std::make_unique<CommandBarState>();
      });
      return TRUE;
    case WM_SIZE:
      // Forwarded by a parent whose size changed, as bars are: span its client width again.
      FitParentWidth(hwnd);
      return 0;
    case WM_NCDESTROY: {
      // The handle is taken out of the state before it is destroyed, so CommandBar_GetMenu can no
      // longer return it.
      HMENU menu = WithBar(hwnd, static_cast<HMENU>(nullptr), [](CommandBarState& s) { return std::exchange(s.menu, nullptr); });
      if (menu) DestroyMenu(menu);
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace ombrix::ui::detail

HWND CommandBar_Create(HINSTANCE instance, HWND parent, int id) {
  RECT client{};
  if (!GetClientRect(parent, &client)) return nullptr;
  // A child window passes its ID in the menu parameter, hence the cast.
  return CreateWindowExW(0, kCommandBarClass, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, client.right, kCommandBarHeight, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

BOOL CommandBar_InsertMenubar(HWND commandBar, HINSTANCE instance, WORD menuId, WORD) {
  // Checked before loading, so no menu is loaded that no bar would own.
  if (KindOf(commandBar) != ControlKind::CommandBar) return FALSE;
  return SetMenu(commandBar, LoadMenuW(instance, MAKEINTRESOURCE(menuId)));
}

// With a null instance the caller's menu handle passes to the bar, which destroys it when another
// menu replaces it or the window goes away.
BOOL CommandBar_InsertMenubarEx(HWND commandBar, HINSTANCE instance, LPWSTR menuName, WORD) {
  if (KindOf(commandBar) != ControlKind::CommandBar) return FALSE;
  // A null instance means menuName is already a menu handle.
  HMENU menu = instance ? LoadMenuW(instance, menuName) : reinterpret_cast<HMENU>(menuName);
  return SetMenu(commandBar, menu);
}

BOOL CommandBar_AddAdornments(HWND commandBar, DWORD flags, DWORD) {
  const bool ok = WithBar(commandBar, false, [&](CommandBarState& s) {
    // The close box comes with any call, even with flags 0. The flags replace earlier ones:
    // CMDBAR_HELP followed by CMDBAR_OK leaves 0x0002.
    s.closeBox = true;
    s.adornments = flags;
    return true;
  });
  if (ok) NoticeChanged(commandBar);
  return ok ? TRUE : FALSE;
}

int CommandBar_Height(HWND commandBar) {
  RECT r{};
  return GetWindowRect(commandBar, &r) ? r.bottom - r.top : 0;
}

BOOL CommandBar_Show(HWND commandBar, BOOL show) {
  if (!IsWindow(commandBar)) return FALSE;
  // SW_SHOWNA shows the bar without activating it. ShowWindow's result tells the earlier
  // visibility, not success, so it is not returned.
  ShowWindow(commandBar, show ? SW_SHOWNA : SW_HIDE);
  return TRUE;
}

BOOL CommandBar_IsVisible(HWND commandBar) { return IsWindowVisible(commandBar); }

void CommandBar_Destroy(HWND commandBar) { DestroyWindow(commandBar); }

// The bar keeps ownership of the returned handle, so callers must not destroy it.
HMENU CommandBar_GetMenu(HWND commandBar, WORD) {
  return WithBar(commandBar, static_cast<HMENU>(nullptr), [](CommandBarState& s) { return s.menu; });
}

namespace ombrix::ui {

bool CommandBarHasCloseBox(HWND commandBar) {
  return WithBar(commandBar, false, [](CommandBarState& s) { return s.closeBox; });
}

DWORD CommandBarAdornments(HWND commandBar) {
  return WithBar(commandBar, DWORD{0}, [](CommandBarState& s) { return s.adornments; });
}

// Looks at direct children only and returns the first bar in Z order.
HWND FindCommandBar(HWND parent) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (KindOf(child) == detail::ControlKind::CommandBar) return child;
  }
  return nullptr;
}

}  // namespace ombrix::ui
