// Relations, visibility and enabled state, painting, geometry, text, enumeration and focus.
#include <algorithm>
#include <cstring>

#include "platform/kernel/last_error.h"
#include "platform/kernel/thread.h"
#include "platform/ui/message.h"
#include "platform/ui/thread_queue.h"
#include "platform/ui/view_notices.h"
#include "platform/ui/window.h"
#include "platform/ui/window_table.h"

using namespace ombrix::ui::detail;

namespace {

// Implements the window functions on top of the shared window table and the calling thread's
// queue. Stored state is read or changed through WithWindow, or with the table mutex held where
// several windows are involved. Functions that change something first record what was there, and
// send messages and notices only after the table access has ended, so handlers can call back into
// these functions. Showing a window can activate it, activating can move the focus, and disabling
// can take the focus away.
bool Known(HWND hwnd) { return WithWindow(hwnd, false, [](WindowData&) { return true; }); }

// False for an unknown window as well, so callers treat a dead handle like one of another thread.
bool OnOwnerThread(HWND hwnd) {
  return WithWindow(hwnd, false, [](WindowData& w) { return w.threadId == GetCurrentThreadId(); });
}

// Screen position of a window's client origin.
POINT OriginLocked(WindowTable& table, WindowData* w) {
  POINT p{0, 0};
  // Follows the parent links only; an owner does not shift the position. The table mutex must stay
  // held during the walk, since it uses raw pointers into the table.
  for (; w; w = w->parent ? table.FindLocked(w->parent) : nullptr) {
    p.x += w->rect.left;
    p.y += w->rect.top;
  }
  return p;
}

// Copies what fits, always ends it with a null and returns the length without the null. For the
// text "Window" and maxCount 5 it stores "Wind" and returns 4.
int CopyText(const std::u16string& text, LPWSTR buffer, int maxCount) {
  // Without this test a maxCount of 0 would wrap around in the subtraction below.
  if (!buffer || maxCount <= 0) return 0;
  const size_t n = std::min(text.size(), static_cast<size_t>(maxCount) - 1);
  std::memcpy(buffer, text.data(), n * sizeof(WCHAR));
  buffer[n] = 0;
  return static_cast<int>(n);
}

// Adds each child before that child's own descendants, so a parent comes ahead of its subtree.
// Needs the table mutex held. An unknown parent adds nothing.
void Collect(WindowTable& table, HWND parent, std::vector<HWND>& out) {
  WindowData* w = table.FindLocked(parent);
  if (!w) return;
  for (HWND c : w->children) {
    out.push_back(c);
    Collect(table, c, out);
  }
}

}  // namespace

HWND GetParent(HWND hwnd) {
  // A child has its parent returned; a window without one gets its owner, which may be null.
  return WithWindow(hwnd, static_cast<HWND>(nullptr), [](WindowData& w) { return w.parent ? w.parent : w.owner; });
}

HWND GetWindow(HWND hwnd, UINT relation) {
  auto& table = WindowTable::Instance();
  // Held to the end, because siblings may point straight into the parent's child list.
  std::lock_guard lock(table.Mutex());
  WindowData* w = table.FindLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (relation == GW_OWNER) return w->owner;
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  // Siblings in z-order: first created child on top, as dialog controls are in tab order.
  const std::vector<HWND>* siblings = &table.TopLevelsLocked();
  std::vector<HWND> topDown;
  if (w->parent) {
    const WindowData* parent = table.FindLocked(w->parent);
    // The parent can no longer be found, so there is no sibling list to search.
    if (!parent) return nullptr;
    siblings = &parent->children;
  } else {
    // The table keeps top-level windows oldest first, while z-order here runs newest first. With
    // 1, 2, 3 created in that order, the list becomes 3, 2, 1, and GW_HWNDNEXT of 3 is 2.
    topDown.assign(siblings->rbegin(), siblings->rend());  // newest top-level first
    siblings = &topDown;
  }
  auto it = std::find(siblings->begin(), siblings->end(), hwnd);
  switch (relation) {
    case GW_HWNDFIRST: return siblings->front();
    case GW_HWNDLAST: return siblings->back();
    case GW_HWNDNEXT: return (it + 1) < siblings->end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV: return it > siblings->begin() ? *(it - 1) : nullptr;
    default: return nullptr;
  }
}

// Only a child has a control ID; a top-level window gives 0 even if its id slot is set.
int GetDlgCtrlID(HWND hwnd) { return WithWindow(hwnd, 0, [](WindowData& w) { return w.parent ? static_cast<int>(w.id) : 0; }); }

BOOL IsWindow(HWND hwnd) { return hwnd && Known(hwnd) ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND hwnd) {
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  WindowData* w = table.FindLocked(hwnd);
  if (!w) return FALSE;
  // A window counts as visible only when it and all the parents above it have WS_VISIBLE. A shown
  // button in a hidden dialog is therefore not visible.
  for (; w; w = w->parent ? table.FindLocked(w->parent) : nullptr) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
  }
  return TRUE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  // Looks at the window's own bit alone; a disabled parent does not change the answer.
  return WithWindow(hwnd, FALSE, [](WindowData& w) { return (w.style & WS_DISABLED) ? FALSE : TRUE; });
}

BOOL IsChild(HWND parent, HWND hwnd) {
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  WindowData* w = table.FindLocked(hwnd);
  // Climbs from hwnd towards the top, so any depth of nesting counts. A window is not its own
  // child, and ownership does not count.
  while (w && w->parent) {
    if (w->parent == parent) return TRUE;
    w = table.FindLocked(w->parent);
  }
  return FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  struct Change {
    bool found, wasDisabled;
  };
  // The old state is captured before the bit changes, because the return value and the checks
  // below depend on it.
  Change c = WithWindow(hwnd, Change{false, false}, [&](WindowData& w) {
    Change r{true, (w.style & WS_DISABLED) != 0};
    if (enable) {
      w.style &= ~WS_DISABLED;
    } else {
      w.style |= WS_DISABLED;
    }
    return r;
  });
  if (!c.found) return FALSE;
  // Nothing changed, so no message is sent. Enabling an enabled window compares false with false
  // and returns FALSE.
  if (c.wasDisabled == !enable) return c.wasDisabled;
  if (!enable) {
    ThreadQueue& queue = CurrentQueue();
    // A disabled window must not keep the keyboard, nor may anything inside it. The focus goes
    // first, so WM_KILLFOCUS arrives before WM_ENABLE.
    if (queue.focus && (queue.focus == hwnd || IsChild(hwnd, queue.focus))) SetFocus(nullptr);
  }
  SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  NoticeChanged(hwnd);
  // Reports the state before the call: nonzero if the window was disabled.
  return c.wasDisabled;
}

BOOL ShowWindow(HWND hwnd, int command) {
  // Each command other than SW_HIDE just sets the visible bit; no minimized or maximized state is
  // kept here.
  const bool show = command != SW_HIDE;
  struct Change {
    bool found, wasVisible, child;
  };
  Change c = WithWindow(hwnd, Change{false, false, false}, [&](WindowData& w) {
    Change r{true, (w.style & WS_VISIBLE) != 0, w.parent != nullptr};
    if (show) {
      w.style |= WS_VISIBLE;
    } else {
      w.style &= ~WS_VISIBLE;
    }
    return r;
  });
  if (!c.found) return FALSE;
  // Showing a window that is already visible sends nothing, but it can still activate it below.
  if (c.wasVisible != show) {
    SendMessageW(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    NoticeChanged(hwnd);
  }
  const bool activates = show && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_SHOWMINNOACTIVE;
  // Children, and windows of other threads, are shown without being activated. The test against
  // the active window avoids a needless call.
  if (activates && !c.child && OnOwnerThread(hwnd) && GetActiveWindow() != hwnd) SetActiveWindow(hwnd);
  // Returns the earlier visibility, not success, so FALSE can also mean that the window was hidden
  // before.
  return c.wasVisible ? TRUE : FALSE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  DWORD thread = WithWindow(hwnd, DWORD{0}, [](WindowData& w) { return w.threadId; });
  // Written only for a known window. The ID is that of the current process, as the table holds
  // only this process's windows.
  if (thread && processId) *processId = GetCurrentProcessId();
  return thread;
}

BOOL UpdateWindow(HWND hwnd) {
  bool invalid = WithWindow(hwnd, false, [](WindowData& w) { return w.invalid && (w.style & WS_VISIBLE); });
  // A false flag alone cannot tell an unknown window from one with nothing to paint, so existence
  // is asked separately.
  if (!Known(hwnd)) return FALSE;
  // A hidden window is skipped but stays invalid, so it can be painted once it is shown.
  if (invalid) SendMessageW(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL) {
  if (!hwnd) return TRUE;  // the whole screen: nothing to remember
  // The rectangle is ignored and the whole window becomes invalid. The flag is set before the
  // notice goes out.
  bool ok = WithWindow(hwnd, false, [](WindowData& w) {
    w.invalid = true;
    return true;
  });
  if (ok) NoticeChanged(hwnd);
  return ok ? TRUE : FALSE;
}

BOOL ValidateRect(HWND hwnd, const RECT*) {
  return WithWindow(hwnd, FALSE, [](WindowData& w) {
    w.invalid = false;
    return TRUE;
  });
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  RECT client{};
  // Both arguments are settled before anything changes; on failure the window stays invalid.
  if (!GetClientRect(hwnd, &client) || !ps) return nullptr;
  // Cleared before the caller draws, so an InvalidateRect during painting counts as a new request.
  ValidateRect(hwnd, nullptr);
  *ps = PAINTSTRUCT{};
  ps->hdc = reinterpret_cast<HDC>(hwnd);  // a placeholder that stays unique per window
  ps->rcPaint = client;
  return ps->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT*) { return TRUE; }

HGDIOBJ GetStockObject(int object) {
  static int brushes[NULL_BRUSH + 1];
  // The array has NULL_BRUSH + 1 slots, so NULL_BRUSH itself is the last valid index.
  if (object < 0 || object > NULL_BRUSH) return nullptr;
  return &brushes[object];
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  if (!rect) return FALSE;
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  WindowData* w = table.FindLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Starts from the parent, as the window's own offset is added in the next step. For a parent at
  // (100,50) and a child with left 10 and right 60, the result runs from 110 to 160.
  POINT origin = OriginLocked(table, w->parent ? table.FindLocked(w->parent) : nullptr);
  *rect = RECT{origin.x + w->rect.left, origin.y + w->rect.top, origin.x + w->rect.right, origin.y + w->rect.bottom};
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  if (!rect) return FALSE;
  return WithWindow(hwnd, FALSE, [&](WindowData& w) {
    *rect = RECT{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
    return TRUE;
  });
}

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
  struct Change {
    bool found, moved, sized;
    RECT rect;
  };
  Change c = WithWindow(hwnd, Change{false, false, false, {}}, [&](WindowData& w) {
    RECT r = w.rect;
    // The far edges move by the same distance as the near ones, and must do so before left and top
    // are overwritten.
    if (!(flags & SWP_NOMOVE)) {
      r.right += x - r.left;
      r.bottom += y - r.top;
      r.left = x;
      r.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
      // Uses the left edge as already moved. At x 30 with cx 80, right becomes 110; a cx of -1
      // gives an empty width.
      r.right = r.left + std::max(cx, 0);
      r.bottom = r.top + std::max(cy, 0);
    }
    Change out{true, r.left != w.rect.left || r.top != w.rect.top,
               (r.right - r.left) != (w.rect.right - w.rect.left) || (r.bottom - r.top) != (w.rect.bottom - w.rect.top), r};
    w.rect = r;
    return out;
  });
  if (!c.found) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Visibility changes before WM_MOVE and WM_SIZE are sent, though the new rectangle is already
  // stored by then. SW_SHOWNA shows the window without activating it.
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  if (c.moved) SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(c.rect.left), static_cast<WORD>(c.rect.top)));
  // Only a real change of size sends WM_SIZE, so setting the same rectangle again is silent.
  if (c.sized) {
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(static_cast<WORD>(c.rect.right - c.rect.left), static_cast<WORD>(c.rect.bottom - c.rect.top)));
  }
  if (c.moved || c.sized) NoticeChanged(hwnd);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

// Moves a point by the window's client origin on the screen, in the direction given (+1 or -1).
BOOL ShiftByClientOrigin(HWND hwnd, POINT* point, int direction) {
  if (!point) return FALSE;
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  WindowData* w = table.FindLocked(hwnd);
  if (!w) return FALSE;
  // Starts at the window itself, so its own offset is included. With an origin of (110,70), client
  // point (5,5) maps to (115,75), and -1 reverses it.
  const POINT o = OriginLocked(table, w);
  point->x += direction * o.x;
  point->y += direction * o.y;
  return TRUE;
}

}  // namespace

BOOL ClientToScreen(HWND hwnd, POINT* point) { return ShiftByClientOrigin(hwnd, point, +1); }
BOOL ScreenToClient(HWND hwnd, POINT* point) { return ShiftByClientOrigin(hwnd, point, -1); }

int GetSystemMetrics(int index) {
  struct Metric {
    int index, value;
  };
  static constexpr Metric kMetrics[] = {
      {SM_CXSCREEN, kScreenWidth}, {SM_CYSCREEN, kScreenHeight}, {SM_CXVSCROLL, 13}, {SM_CYHSCROLL, 13},
      {SM_CYCAPTION, 20},          {SM_CXBORDER, 1},             {SM_CYBORDER, 1},   {SM_CXDLGFRAME, 3},
      {SM_CYDLGFRAME, 3},          {SM_CXICON, 32},              {SM_CYICON, 32},    {SM_CXSMICON, 16},
      {SM_CYSMICON, 16},
  };
  for (const Metric& m : kMetrics) {
    if (m.index == index) return m.value;
  }
  return 0;
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Goes through the window's procedure instead of writing the text directly, so a control can
  // react or refuse. Its answer becomes the result.
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

// On the owner thread the window is asked (WM_GETTEXT); from other threads the stored text is
// read directly, so a busy owner never blocks a lookup.
int GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxCount) {
  // A useless buffer is refused before the window is asked.
  if (!buffer || maxCount <= 0) return 0;
  if (OnOwnerThread(hwnd)) {
    return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
  }
  // Leaves an empty string behind if the window turns out to be unknown.
  buffer[0] = 0;
  return WithWindow(hwnd, 0, [&](WindowData& w) { return CopyText(w.text, buffer, maxCount); });
}

int GetWindowTextLengthW(HWND hwnd) {
  // Asks the window on its own thread and reads the stored length from others, the same split as
  // GetWindowTextW. An unknown window gives 0.
  if (OnOwnerThread(hwnd)) return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
  return WithWindow(hwnd, 0, [](WindowData& w) { return static_cast<int>(w.text.size()); });
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int maxCount) {
  // Gives the name as it was registered, with its original case, cut to fit the buffer.
  return WithWindow(hwnd, 0, [&](WindowData& w) { return CopyText(w.cls->name, buffer, maxCount); });
}

std::optional<std::uint64_t> ombrix::ui::WindowCreationTimeNs(HWND hwnd) {
  return WithWindow(hwnd, std::optional<std::uint64_t>(), [](WindowData& w) { return std::optional(w.createdNs); });
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  const auto& tops = table.TopLevelsLocked();
  // Searches from the newest top-level window back and stops at the first match; child windows are
  // not searched.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    WindowData* w = table.FindLocked(*it);
    // A window that is being destroyed is still listed, but must not be handed out.
    if (!w || w->destroying) continue;
    if (className && !EqualsIgnoreCase(w->cls->name, className)) continue;
    if (windowName && !EqualsIgnoreCase(w->text, windowName)) continue;
    return w->hwnd;
  }
  return nullptr;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> snapshot;
  {
    auto& table = WindowTable::Instance();
    std::lock_guard lock(table.Mutex());
    // Copied newest first. Windows created during the enumeration are not visited.
    snapshot.assign(table.TopLevelsLocked().rbegin(), table.TopLevelsLocked().rend());
  }
  for (HWND hwnd : snapshot) {
    // Each handle is tested again just before use, because proc runs without the lock and may
    // destroy windows further down the list. FALSE means that proc stopped the walk.
    if (IsWindow(hwnd) && !proc(hwnd, lParam)) return FALSE;
  }
  return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> snapshot;
  {
    auto& table = WindowTable::Instance();
    std::lock_guard lock(table.Mutex());
    Collect(table, parent, snapshot);
  }
  for (HWND hwnd : snapshot) {
    if (IsWindow(hwnd) && !proc(hwnd, lParam)) return FALSE;
  }
  return TRUE;
}

HWND SetFocus(HWND hwnd) {
  ThreadQueue& queue = CurrentQueue();
  HWND previous = queue.focus;
  // Leaves the focus untouched for a window of another thread. The null result looks the same as
  // having had no previous focus.
  if (hwnd && !OnOwnerThread(hwnd)) return nullptr;
  if (hwnd == previous) return previous;
  // Stored before either message, so GetFocus inside the WM_KILLFOCUS handler already gives the
  // new window.
  queue.focus = hwnd;
  if (previous && IsWindow(previous)) {
    SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    NoticeChanged(previous);
  }
  // If that handler set the focus elsewhere, WM_SETFOCUS for hwnd is dropped, as the inner call
  // has already notified the later window.
  if (hwnd && queue.focus == hwnd) {
    SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    NoticeChanged(hwnd);
  }
  return previous;
}

HWND GetFocus() {
  ThreadQueue& queue = CurrentQueue();
  if (queue.focus && !IsWindow(queue.focus)) queue.focus = nullptr;
  return queue.focus;
}

HWND GetActiveWindow() {
  ThreadQueue& queue = CurrentQueue();
  // Destroyed windows are noticed lazily here, the next time somebody asks.
  if (queue.active && !IsWindow(queue.active)) queue.active = nullptr;
  return queue.active;
}

HWND SetActiveWindow(HWND hwnd) {
  ThreadQueue& queue = CurrentQueue();
  // Read through the getter, so a dead window is never sent WM_ACTIVATE.
  HWND previous = GetActiveWindow();
  const bool child = WithWindow(hwnd, false, [](WindowData& w) { return w.parent != nullptr; });
  if (hwnd && (!OnOwnerThread(hwnd) || child)) return nullptr;
  if (hwnd == previous) return previous;
  queue.active = hwnd;
  if (previous) SendMessageW(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
  if (hwnd) {
    SendMessageW(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(previous));
    HWND focus = GetFocus();
    // Asked after WM_ACTIVATE, whose handler may already have put the focus on a control. Focus
    // inside hwnd is kept; otherwise the window itself takes it.
    if (!focus || (focus != hwnd && !IsChild(hwnd, focus))) SetFocus(hwnd);
  }
  return previous;
}

// The foreground window is simply the calling thread's active window.
HWND GetForegroundWindow() { return GetActiveWindow(); }
BOOL SetForegroundWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  SetActiveWindow(hwnd);
  return TRUE;
}
