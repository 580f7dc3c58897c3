// Creating and destroying windows.
#include "platform/ui/window.h"

#include <chrono>

#include "platform/kernel/last_error.h"
#include "platform/kernel/thread.h"
#include "platform/ui/core_hooks.h"
#include "platform/ui/frame_store.h"
#include "platform/ui/menu.h"
#include "platform/ui/message.h"
#include "platform/ui/thread_queue.h"
#include "platform/ui/view_notices.h"
#include "platform/ui/window_table.h"

using namespace ombrix::ui::detail;

namespace {

// Creates windows and takes them down together with their children and owned windows.
// CreateWindowExW fills a WindowData, adds it to the window table under the table's lock, tells
// the view, and then sends the creation messages with the lock released, as window procedures may
// call back into the window functions. DestroyWindow checks the thread, destroys owned windows and
// leaves the rest to DestroyTree. The `destroying` flag keeps a handler from starting the same
// destruction twice.
std::uint64_t SteadyNowNs() {
  const auto sinceBoot = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceBoot).count());
}

struct Geometry {
  int x, y, cx, cy;
};

// A default x also replaces y, and a default cx also replaces cy, whatever was passed for them. A
// default y or cy alone replaces just itself: a top-level window with cx 200 and default cy
// becomes 200 by 506.
Geometry ResolveGeometry(bool child, int x, int y, int cx, int cy) {
  Geometry g{x, y, cx, cy};
  if (x == CW_USEDEFAULT) g.x = g.y = 0;
  if (cx == CW_USEDEFAULT) {
    g.cx = child ? 0 : kDefaultWindowWidth;
    g.cy = child ? 0 : kDefaultWindowHeight;
  }
  if (y == CW_USEDEFAULT && x != CW_USEDEFAULT) g.y = 0;
  if (cy == CW_USEDEFAULT && cx != CW_USEDEFAULT) g.cy = child ? 0 : kDefaultWindowHeight;
  return g;
}

// Sends WM_DESTROY to the window and then its children, depth first, and removes them.
void DestroyTree(HWND hwnd) {
  // The child list is copied because the table changes as the children are destroyed. The flag is
  // set before WM_DESTROY goes out, so a handler that calls DestroyWindow on this window gets TRUE
  // and nothing more happens.
  std::vector<HWND> children = WithWindow(hwnd, [](WindowData& w) {
    w.destroying = true;
    w.style &= ~WS_VISIBLE;
    return w.children;
  }).value_or(std::vector<HWND>{});
  ThreadQueue& queue = CurrentQueue();
  if (queue.focus == hwnd) queue.focus = nullptr;
  if (queue.active == hwnd) queue.active = nullptr;
  CallWindowProcedure(hwnd, WM_DESTROY, 0, 0);
  for (HWND child : children) DestroyTree(child);
  // Sent after the children are gone but before the table entry is removed, so the procedure can
  // still read its window's data.
  CallWindowProcedure(hwnd, WM_NCDESTROY, 0, 0);
  queue.RemoveTimersOf(hwnd);
  std::unique_ptr<WindowData> removed;
  {
    auto& table = WindowTable::Instance();
    std::lock_guard lock(table.Mutex());
    removed = table.RemoveLocked(hwnd);
  }
  // The window owns its menu, so the menu goes with it.
  if (removed && removed->menu) DestroyMenu(removed->menu);
  ForgetFrame(hwnd);
  NoticeDestroyed(hwnd);
  // Control models go with `removed`, outside the lock.
}

// Returns a copy of the handles so that the caller can destroy them without holding the table's
// lock. Windows already being destroyed are left out.
std::vector<HWND> OwnedWindows(HWND owner) {
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  std::vector<HWND> owned;
  for (HWND top : table.TopLevelsLocked()) {
    WindowData* w = table.FindLocked(top);
    if (w && w->owner == owner && !w->destroying) owned.push_back(top);
  }
  return owned;
}

}  // namespace

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
  auto cls = FindWindowClass(className);
  if (!cls) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return nullptr;
  }
  const bool child = (style & WS_CHILD) != 0;
  // A child needs a live parent; a top-level window may pass null, but a handle it does pass must
  // be live.
  if ((child && !IsWindow(parent)) || (!child && parent && !IsWindow(parent))) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  const Geometry g = ResolveGeometry(child, x, y, width, height);
  ThreadQueue& queue = CurrentQueue();
  ClaimViewThread();

  auto data = std::make_unique<WindowData>();
  data->cls = cls;
  data->proc = cls->proc;
  data->instance = instance;
  data->style = style;
  data->exStyle = exStyle;
  data->text = TextOf(windowName);
  data->rect = RECT{g.x, g.y, g.x + g.cx, g.y + g.cy};
  data->threadId = queue.ThreadId();
  data->extra.resize(static_cast<size_t>(cls->windowExtraBytes));
  if (EqualsIgnoreCase(cls->name, kDialogClass)) data->dialog = std::make_unique<DialogData>();
  // `menuOrId` has two meanings: the control id for a child, the menu for a top-level window.
  if (child) {
    data->parent = parent;
    data->id = reinterpret_cast<LONG_PTR>(menuOrId);
  } else {
    data->menu = menuOrId;
  }
  HWND hwnd;
  bool firstTopLevel = false;
  {
    auto& table = WindowTable::Instance();
    std::lock_guard lock(table.Mutex());
    // Checked again under the lock: another thread may have destroyed the parent meanwhile, and
    // a child without its parent would be in no tree and never destroyed.
    if (parent && !table.FindLocked(parent)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    // The owner is a root window: passing a child as the parent makes that child's root the owner.
    if (!child && parent) data->owner = RootWindowLocked(table, parent);
    // Asked before AddLocked, so that the new window does not count itself.
    firstTopLevel = !child && !table.AnyTopLevelCreatedLocked();
    // Stamped under the lock so that the stamps follow the table's creation order.
    data->createdNs = SteadyNowNs();
    hwnd = table.AddLocked(std::move(data)).hwnd;
  }
  NoticeCreated(hwnd);
  if (firstTopLevel) NoticeFirstTopLevelWindow();

  CREATESTRUCTW cs{param, instance, menuOrId, parent, g.cy, g.cx, g.y, g.x, static_cast<LONG>(style), windowName,
                   className, exStyle};
  // WM_CREATE is not sent when WM_NCCREATE returns FALSE.
  if (!CallWindowProcedure(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
      CallWindowProcedure(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    // The handler may have destroyed the window itself, so it is checked first here and again
    // before the size and move messages.
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;
  CallWindowProcedure(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(g.cx), static_cast<WORD>(g.cy)));
  CallWindowProcedure(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(g.x), static_cast<WORD>(g.y)));
  if (!child && (style & WS_VISIBLE)) SetActiveWindow(hwnd);
  return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
  struct State {
    bool destroying;
    DWORD thread;
  };
  const auto s = WithWindow(hwnd, UnknownHandle::Report, [](WindowData& w) { return State{w.destroying, w.threadId}; });
  if (!s) return FALSE;
  // Only the thread that created a window may destroy it, as the messages below are sent directly
  // on the calling thread.
  if (s->thread != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (s->destroying) return TRUE;
  // Set before the owned windows go, so that a handler of theirs which destroys this owner returns
  // early instead of starting over.
  WithWindow(hwnd, [](WindowData& w) { w.destroying = true; });
  for (HWND owned : OwnedWindows(hwnd)) DestroyWindow(owned);
  DestroyTree(hwnd);
  return TRUE;
}
