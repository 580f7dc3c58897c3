// Menus: a tree of popups and items, each item with a command ID, text ('&' marks the mnemonic)
// and enabled/checked state.
//
// A menu handle stays valid until DestroyMenu on it or on the menu it hangs in; a menu given to a
// window (CreateWindowExW, the command bar) is destroyed with it. Choosing an item (see
// ombrix::ui::input::ClickMenuItem) posts WM_COMMAND (low word the item ID, high word 0, lParam 0)
// to the owner window. Any thread; a menu is normally used on its owner's thread.
// Lock order: platform/LOCKING.md ("menu table").
#pragma once

#include "platform/win/types.h"

// Item flags for AppendMenuW / InsertMenuW and states for Enable/CheckMenuItem.
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

// GetMenuItemInfoW.
constexpr UINT MIIM_STATE = 0x0001;
constexpr UINT MIIM_ID = 0x0002;
constexpr UINT MIIM_SUBMENU = 0x0004;
constexpr UINT MIIM_TYPE = 0x0010;
constexpr UINT MFT_STRING = 0x0000;
constexpr UINT MFT_SEPARATOR = MF_SEPARATOR;
constexpr UINT MFS_ENABLED = 0x0000;
constexpr UINT MFS_UNCHECKED = 0x0000;
constexpr UINT MFS_GRAYED = 0x0003;
constexpr UINT MFS_DISABLED = MFS_GRAYED;
constexpr UINT MFS_CHECKED = MF_CHECKED;

struct MENUITEMINFOW {
  UINT cbSize;
  UINT fMask;
  UINT fType;
  UINT fState;
  UINT wID;
  HMENU hSubMenu;
  HBITMAP hbmpChecked;
  HBITMAP hbmpUnchecked;
  DWORD dwItemData;
  LPWSTR dwTypeData;  // in: buffer for the text; out: the text copied, cut to cch - 1 characters
  UINT cch;           // in: buffer size; out: text length
};
using LPMENUITEMINFOW = MENUITEMINFOW*;
using MENUITEMINFO = MENUITEMINFOW;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// With MF_POPUP, idOrPopup is the HMENU of the popup, which then belongs to this menu.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCWSTR text);
BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL DestroyMenu(HMENU menu);  // and its popups
BOOL IsMenu(HMENU menu);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);  // -1 for an invalid menu
UINT GetMenuItemID(HMENU menu, int position);  // 0xFFFFFFFF for a popup or a bad position
int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int maxCount, UINT flags);
BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOW info);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);  // 0xFFFFFFFF when there is no such item
// Both return the item's previous state (MF_GRAYED / MF_CHECKED bits), 0xFFFFFFFF when there is none.
// By command they search the popups too.
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
// The menu given to a top-level window at creation.
HMENU GetMenu(HWND hwnd);

inline BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) { return AppendMenuW(menu, flags, idOrPopup, text); }
inline BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
  return InsertMenuW(menu, position, flags, idOrPopup, text);
}
inline int GetMenuString(HMENU menu, UINT item, LPWSTR buffer, int maxCount, UINT flags) {
  return GetMenuStringW(menu, item, buffer, maxCount, flags);
}
inline BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOW info) {
  return GetMenuItemInfoW(menu, item, byPosition, info);
}
