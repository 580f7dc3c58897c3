/*
 * Turns keyboard messages into requests that the view open a popup of the command bar.
 * OpenMenuForKey climbs from the receiving window to its top-level window, finds the visible,
 * enabled bar there and picks a position: the first for F10, or the one PopupWithMnemonic matches
 * for a typed character. A false result means no request was made.
 */
#include "platform/ui/menu_keys.h"

#include "platform/ui/command_bar.h"
#include "platform/ui/menu.h"
#include "platform/ui/message.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

namespace ombrix::ui::detail {
namespace {

constexpr int kTitleCapacity = 128;

WCHAR Upper(WCHAR ch) { return ch >= u'a' && ch <= u'z' ? static_cast<WCHAR>(ch - u'a' + u'A') : ch; }

// The letter after the first single '&' ("&&" is a literal ampersand), or 0.
WCHAR MnemonicOf(const WCHAR* text) {
  for (const WCHAR* p = text; *p != 0; ++p) {
    if (*p != u'&') continue;
    if (p[1] != u'&') return p[1];
    // Steps over the second half of a "&&" pair, so "A&&B&C" yields 'C' and not 'B'. A single '&'
    // at the very end yields the terminator, which callers read as no mnemonic.
    ++p;
  }
  return 0;
}

HWND TopLevelOf(HWND hwnd) {
  while (hwnd != nullptr && (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) != 0) hwnd = GetParent(hwnd);
  return hwnd;
}

}  // namespace

int PopupWithMnemonic(HMENU menu, WCHAR ch) {
  if (ch == 0) return -1;
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    WCHAR title[kTitleCapacity] = {};
    if (GetSubMenu(menu, i) == nullptr || GetMenuStringW(menu, static_cast<UINT>(i), title, kTitleCapacity, MF_BYPOSITION) <= 0) {
      continue;
    }
    const WCHAR mnemonic = MnemonicOf(title);
    // Upper folds only a to z, so any other letter must match exactly.
    if (mnemonic != 0 && Upper(mnemonic) == Upper(ch)) return i;
  }
  return -1;
}

bool OpenMenuForKey(HWND hwnd, UINT msg, WPARAM wParam) {
  const bool f10 = (msg == WM_SYSKEYDOWN || msg == WM_KEYDOWN) && wParam == VK_F10;
  if (!f10 && msg != WM_SYSCHAR) return false;
  HWND bar = FindCommandBar(TopLevelOf(hwnd));
  if (bar == nullptr || !IsWindowVisible(bar) || !IsWindowEnabled(bar)) return false;
  HMENU menu = CommandBar_GetMenu(bar, 0);
  const int position = f10 ? (GetMenuItemCount(menu) > 0 ? 0 : -1) : PopupWithMnemonic(menu, static_cast<WCHAR>(wParam));
  if (position < 0) return false;
  CurrentView().OpenMenu(bar, position);
  return true;
}

}  // namespace ombrix::ui::detail
