/*
 * Keeps the menus of the whole program in one table, from handle to items. A popup is a menu of
 * its own, and the item that opens it holds its handle, so menus form trees that are walked by
 * looking up each handle. Functions whose names end in Locked expect the caller to hold the
 * table's mutex; it is not recursive, so they call only one another and never the public
 * functions. The public calls take the lock, find the item and act on it. Announcing a change to
 * windows comes after the lock is released.
 */
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/ui/builtin_procs.h"
#include "platform/ui/menu_table.h"
#include "platform/ui/view_notices.h"
#include "platform/ui/window.h"
#include "platform/ui/window_table.h"

using namespace ombrix::ui::detail;

namespace {

// Holds either a command or a popup: with a popup the id stays 0, otherwise popup stays null.
struct MenuItem {
  std::u16string text;
  UINT id = 0;
  UINT flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR, MF_POPUP
  HMENU popup = nullptr;
};

struct Menu {
  bool popup = false;
  std::vector<MenuItem> items;
};

struct MenuTable {
  std::mutex mutex;
  std::map<HMENU, std::unique_ptr<Menu>> menus;
  // Handles are numbers, not addresses: 0x20000, then 0x20004 and so on. They are not handed out
  // again, so a stale handle finds nothing rather than a newer menu.
  std::uintptr_t next = 0x20000;
};

// Allocated once and not freed, so menu calls made while the program's static objects are being
// destroyed still find it.
MenuTable& Menus() {
  static auto* table = new MenuTable;
  return *table;
}

// The pointer is good only while the lock is held, as another thread may destroy the menu
// afterwards.
Menu* FindLocked(HMENU menu) {
  auto it = Menus().menus.find(menu);
  return it == Menus().menus.end() ? nullptr : it->second.get();
}

HMENU NewMenu(bool popup) {
  std::lock_guard lock(Menus().mutex);
  HMENU h = reinterpret_cast<HMENU>(Menus().next);
  Menus().next += 4;
  auto menu = std::make_unique<Menu>();
  menu->popup = popup;
  Menus().menus[h] = std::move(menu);
  return h;
}

// The menu leaves the table before its popups are visited, because the recursion erases from the
// same map. An item elsewhere that still names this menu is not touched; the callers remove it.
void DestroyLocked(HMENU menu) {
  auto it = Menus().menus.find(menu);
  if (it == Menus().menus.end()) return;
  std::unique_ptr<Menu> gone = std::move(it->second);
  Menus().menus.erase(it);
  for (const MenuItem& item : gone->items) {
    if (item.popup) DestroyLocked(item.popup);
  }
}

// Valid only under the lock and until the menu's items change.
struct Found {
  Menu* menu;
  size_t index;
};

// By position, or by command through the popups too.
std::optional<Found> LocateLocked(HMENU handle, UINT item, UINT flags) {
  Menu* menu = FindLocked(handle);
  if (!menu) return std::nullopt;
  // A position counts in this menu alone and does not look into popups.
  if (flags & MF_BYPOSITION) {
    if (item >= menu->items.size()) return std::nullopt;
    return Found{menu, item};
  }
  // Depth first, and the first match wins. With a popup holding command 10 at position 0 and
  // command 20 at position 1, asking for 10 gives the popup's menu and index 0, not the menu that
  // was asked. Neither an item that opens a popup nor a separator matches by command.
  for (size_t i = 0; i < menu->items.size(); ++i) {
    const MenuItem& entry = menu->items[i];
    if (entry.popup) {
      if (auto inner = LocateLocked(entry.popup, item, flags)) return inner;
    } else if (entry.id == item && !(entry.flags & MF_SEPARATOR)) {
      return Found{menu, i};
    }
  }
  return std::nullopt;
}

// Whether `target` is `root` or one of the popups below it.
bool ReachesLocked(HMENU root, HMENU target) {
  // A menu reaches itself, so it cannot become its own popup either.
  if (root == target) return true;
  const Menu* menu = FindLocked(root);
  if (!menu) return false;
  for (const MenuItem& item : menu->items) {
    if (item.popup && ReachesLocked(item.popup, target)) return true;
  }
  return false;
}

// No position means the end, and so does one past it: position 9 in a menu of three items becomes
// 3. A refused insert leaves the menu as it was.
BOOL Insert(HMENU handle, std::optional<size_t> position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
  std::lock_guard lock(Menus().mutex);
  Menu* menu = FindLocked(handle);
  const auto popup = reinterpret_cast<HMENU>(idOrPopup);
  // A popup that contains the menu it joins would make every walk of the tree endless.
  if (!menu || ((flags & MF_POPUP) && (!FindLocked(popup) || ReachesLocked(popup, handle)))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  MenuItem item;
  // Only the item's state and type are stored; flags that say how to find a position are dropped.
  item.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP);
  if (flags & MF_POPUP) {
    item.popup = popup;
  } else {
    item.id = static_cast<UINT>(idOrPopup);
  }
  if (text && !(flags & MF_SEPARATOR)) item.text = text;
  const size_t at = position ? std::min(*position, menu->items.size()) : menu->items.size();
  menu->items.insert(menu->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
  return TRUE;
}

// Must run without the lock, since the public calls it uses take it. A resource item is a popup
// when it has items below it, which are added before the popup is hung in its parent.
void AddResourceItems(HMENU menu, const std::vector<ombrix::ui::MenuItemResource>& items) {
  for (const auto& item : items) {
    if (!item.popup.empty()) {
      HMENU popup = CreatePopupMenu();
      AddResourceItems(popup, item.popup);
      AppendMenuW(menu, MF_POPUP | (item.flags & (MF_GRAYED | MF_DISABLED)), reinterpret_cast<UINT_PTR>(popup),
                  item.text.c_str());
    } else {
      AppendMenuW(menu, item.flags, item.id, item.text.c_str());
    }
  }
}

bool EnabledCommandLocked(HMENU handle, UINT commandId) {
  Menu* menu = FindLocked(handle);
  if (!menu) return false;
  for (const MenuItem& item : menu->items) {
    // A greyed popup hides everything below it, so a command found only there counts as disabled.
    // The search goes on past a greyed item, so another enabled one with the same command still
    // counts.
    if (item.flags & (MF_GRAYED | MF_DISABLED)) continue;
    if (item.popup ? EnabledCommandLocked(item.popup, commandId) : (item.id == commandId && !(item.flags & MF_SEPARATOR))) {
      return true;
    }
  }
  return false;
}

}  // namespace

namespace ombrix::ui::detail {

HMENU MenuFromResource(const std::vector<MenuItemResource>& items) {
  HMENU menu = CreateMenu();
  AddResourceItems(menu, items);
  return menu;
}

bool HasEnabledCommand(HMENU menu, UINT commandId) {
  std::lock_guard lock(Menus().mutex);
  return EnabledCommandLocked(menu, commandId);
}

}  // namespace ombrix::ui::detail

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
  return Insert(menu, std::nullopt, flags, idOrPopup, text);
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
  if (!(flags & MF_BYPOSITION)) {
    // The lock ends with this block, because Insert takes the same mutex again.
    std::lock_guard lock(Menus().mutex);
    auto found = LocateLocked(menu, position, flags);
    if (!found) return FALSE;
    position = static_cast<UINT>(found->index);
  }
  return Insert(menu, position == 0xFFFFFFFF ? std::nullopt : std::optional<size_t>(position), flags & ~MF_BYPOSITION,
                idOrPopup, text);
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  std::lock_guard lock(Menus().mutex);
  auto found = LocateLocked(menu, position, flags);
  if (!found) return FALSE;
  // The handle is copied first, as erasing the item destroys it. The popup then goes with
  // everything below it.
  HMENU popup = found->menu->items[found->index].popup;
  found->menu->items.erase(found->menu->items.begin() + static_cast<std::ptrdiff_t>(found->index));
  if (popup) DestroyLocked(popup);
  return TRUE;
}

BOOL DestroyMenu(HMENU menu) {
  std::lock_guard lock(Menus().mutex);
  if (!FindLocked(menu)) return FALSE;
  // Detach it from a menu it hangs in, so that menu keeps no dangling handle.
  for (auto& [handle, m] : Menus().menus) {
    std::erase_if(m->items, [&](const MenuItem& item) { return item.popup == menu; });
  }
  DestroyLocked(menu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  std::lock_guard lock(Menus().mutex);
  return FindLocked(menu) ? TRUE : FALSE;
}

HMENU GetSubMenu(HMENU handle, int position) {
  std::lock_guard lock(Menus().mutex);
  Menu* menu = FindLocked(handle);
  if (!menu || position < 0 || static_cast<size_t>(position) >= menu->items.size()) return nullptr;
  return menu->items[static_cast<size_t>(position)].popup;
}

int GetMenuItemCount(HMENU handle) {
  std::lock_guard lock(Menus().mutex);
  Menu* menu = FindLocked(handle);
  return menu ? static_cast<int>(menu->items.size()) : -1;
}

// The value 0xFFFFFFFF stands for an unknown menu, a position out of range and an item that opens
// a popup alike.
UINT GetMenuItemID(HMENU handle, int position) {
  std::lock_guard lock(Menus().mutex);
  Menu* menu = FindLocked(handle);
  if (!menu || position < 0 || static_cast<size_t>(position) >= menu->items.size()) return 0xFFFFFFFF;
  const MenuItem& item = menu->items[static_cast<size_t>(position)];
  return item.popup ? 0xFFFFFFFF : item.id;
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int maxCount, UINT flags) {
  std::lock_guard lock(Menus().mutex);
  auto found = LocateLocked(menu, item, flags);
  if (!found) return 0;
  const std::u16string& text = found->menu->items[found->index].text;
  // Without a buffer the answer is the full length, so a caller can size one and add 1 for the
  // terminator.
  if (!buffer || maxCount <= 0) return static_cast<int>(text.size());
  // maxCount includes the terminator: "Open" with a maxCount of 3 is copied as "Op" and returns 2.
  const size_t n = std::min(text.size(), static_cast<size_t>(maxCount) - 1);
  std::memcpy(buffer, text.data(), n * sizeof(WCHAR));
  buffer[n] = 0;
  return static_cast<int>(n);
}

BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOW info) {
  if (!info) return FALSE;
  std::lock_guard lock(Menus().mutex);
  auto found = LocateLocked(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  if (!found) return FALSE;
  const MenuItem& entry = found->menu->items[found->index];
  if (info->fMask & MIIM_ID) info->wID = entry.id;
  if (info->fMask & MIIM_SUBMENU) info->hSubMenu = entry.popup;
  if (info->fMask & MIIM_STATE) {
    // Greyed and disabled are reported as one state.
    info->fState = ((entry.flags & (MF_GRAYED | MF_DISABLED)) ? MFS_GRAYED : 0) | (entry.flags & MF_CHECKED);
  }
  if (info->fMask & MIIM_TYPE) {
    info->fType = (entry.flags & MF_SEPARATOR) ? MFT_SEPARATOR : MFT_STRING;
    if (info->dwTypeData && info->cch > 0) {
      const size_t n = std::min(entry.text.size(), static_cast<size_t>(info->cch) - 1);
      std::memcpy(info->dwTypeData, entry.text.data(), n * sizeof(WCHAR));
      info->dwTypeData[n] = 0;
    }
    // Gives the full length even when the copy was cut: "Open" with cch 3 yields "Op" and sets cch
    // to 4.
    info->cch = static_cast<UINT>(entry.text.size());
  }
  return TRUE;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  std::lock_guard lock(Menus().mutex);
  auto found = LocateLocked(menu, item, flags);
  return found ? found->menu->items[found->index].flags : 0xFFFFFFFF;
}

namespace {

// Sets the item's bits in `mask` to those of `bits`; returns the previous ones, or 0xFFFFFFFF
// when there is no such item.
UINT ChangeItemFlags(HMENU menu, UINT item, UINT byPosition, UINT mask, UINT bits) {
  std::lock_guard lock(Menus().mutex);
  auto found = LocateLocked(menu, item, byPosition);
  if (!found) return 0xFFFFFFFF;
  UINT& flags = found->menu->items[found->index].flags;
  const UINT previous = flags & mask;
  // Bits outside the mask survive. Enabling an item that is checked and greyed (0x8 | 0x1, mask
  // 0x3, new bits 0) leaves 0x8 and returns 0x1.
  flags = (flags & ~mask) | (bits & mask);
  return previous;
}

// Menus do not know who shows them, so a change is announced to every window that may: the
// command bars and the top-level windows with a menu. Called without the menu lock.
void NoticeMenuShown() {
  EnumWindows(
      [](HWND top, LPARAM) -> BOOL {
        if (GetMenu(top)) NoticeChanged(top);
        EnumChildWindows(
            top,
            [](HWND child, LPARAM) -> BOOL {
              if (KindOf(child) == ControlKind::CommandBar) NoticeChanged(child);
              return TRUE;
            },
            0);
        return TRUE;
      },
      0);
}

}  // namespace

UINT EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  const UINT previous = ChangeItemFlags(menu, item, enable & MF_BYPOSITION, MF_GRAYED | MF_DISABLED, enable);
  // ChangeItemFlags has released the lock by now, so a window that is told can read the menu. The
  // notice goes out even if the bits were already the same.
  if (previous != 0xFFFFFFFF) NoticeMenuShown();
  return previous;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  const UINT previous = ChangeItemFlags(menu, item, check & MF_BYPOSITION, MF_CHECKED, check);
  if (previous != 0xFFFFFFFF) NoticeMenuShown();
  return previous;
}

HMENU GetMenu(HWND hwnd) {
  // A window with a parent reports no menu, whatever its menu field holds.
  return WithWindow(hwnd, [](WindowData& w) { return w.parent ? nullptr : w.menu; }).value_or(nullptr);
}
