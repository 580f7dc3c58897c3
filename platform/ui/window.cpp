// Classes, window creation and destruction, the default procedure and window data.
#include "platform/ui/window.h"

#include <chrono>
#include <cstring>

#include "platform/kernel/last_error.h"
#include "platform/kernel/thread.h"
#include "platform/remote/endpoint.h"
#include "platform/ui/menu.h"
#include "platform/ui/message.h"
#include "platform/ui/thread_queue.h"
#include "platform/ui/view_notices.h"
#include "platform/ui/window_table.h"

using namespace ombrix::ui::detail;

namespace {

std::uint64_t SteadyNowNs() {
  const auto sinceBoot = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceBoot).count());
}

std::u16string TextOf(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

struct Geometry {
  int x, y, cx, cy;
};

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
  std::vector<HWND> children = WithWindow(hwnd, std::vector<HWND>{}, [](WindowData& w) {
    w.destroying = true;
    w.style &= ~WS_VISIBLE;
    return w.children;
  });
  ThreadQueue& queue = CurrentQueue();
  if (queue.focus == hwnd) queue.focus = nullptr;
  if (queue.active == hwnd) queue.active = nullptr;
  CallWindowProcedure(hwnd, WM_DESTROY, 0, 0);
  for (HWND child : children) DestroyTree(child);
  CallWindowProcedure(hwnd, WM_NCDESTROY, 0, 0);
  queue.RemoveTimersOf(hwnd);
  std::unique_ptr<WindowData> removed;
  {
    auto& table = WindowTable::Instance();
    std::lock_guard lock(table.Mutex());
    removed = table.RemoveLocked(hwnd);
  }
  if (removed && removed->menu) DestroyMenu(removed->menu);
  ForgetFrame(hwnd);
  NoticeDestroyed(hwnd);
  // Control models go with `removed`, outside the lock.
}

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

ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (wc == nullptr || wc->lpszClassName == nullptr || IS_INTRESOURCE(wc->lpszClassName) || wc->lpfnWndProc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  EnsureBuiltInClasses();
  WindowClass cls;
  cls.name = wc->lpszClassName;
  cls.style = wc->style;
  cls.proc = wc->lpfnWndProc;
  cls.windowExtraBytes = wc->cbWndExtra > 0 ? wc->cbWndExtra : 0;
  cls.instance = wc->hInstance;
  cls.icon = wc->hIcon;
  cls.background = wc->hbrBackground;
  return AddWindowClass(std::move(cls));
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  if (!RemoveWindowClass(className)) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  return TRUE;
}

BOOL GetClassInfoW(HINSTANCE, LPCWSTR className, WNDCLASSW* out) {
  auto cls = FindWindowClass(className);
  if (!cls || !out) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *out = WNDCLASSW{cls->style, cls->proc, 0, cls->windowExtraBytes, cls->instance, cls->icon, nullptr,
                   cls->background, nullptr, className};
  return TRUE;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
  auto cls = FindWindowClass(className);
  if (!cls) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return nullptr;
  }
  const bool child = (style & WS_CHILD) != 0;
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
    if (!child && parent) data->owner = RootWindowLocked(table, parent);
    firstTopLevel = !child && !table.AnyTopLevelCreatedLocked();
    // Stamped under the lock so that the stamps follow the table's creation order.
    data->createdNs = SteadyNowNs();
    hwnd = table.AddLocked(std::move(data)).hwnd;
  }
  NoticeCreated(hwnd);
  if (firstTopLevel) ombrix::remote::StartEndpoint();

  CREATESTRUCTW cs{param, instance, menuOrId, parent, g.cy, g.cx, g.y, g.x, static_cast<LONG>(style), windowName,
                   className, exStyle};
  if (!CallWindowProcedure(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
      CallWindowProcedure(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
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
    bool found;
    bool destroying;
    DWORD thread;
  };
  State s = WithWindow(hwnd, State{false, false, 0}, [](WindowData& w) { return State{true, w.destroying, w.threadId}; });
  if (!s.found) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (s.thread != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (s.destroying) return TRUE;
  WithWindow(hwnd, 0, [](WindowData& w) {
    w.destroying = true;
    return 0;
  });
  for (HWND owned : OwnedWindows(hwnd)) DestroyWindow(owned);
  DestroyTree(hwnd);
  return TRUE;
}

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE:
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SETTEXT:
      SetTextDirect(hwnd, TextOf(reinterpret_cast<LPCWSTR>(lParam)));
      return TRUE;
    case WM_GETTEXT: {
      if (wParam == 0 || lParam == 0) return 0;
      auto* buffer = reinterpret_cast<LPWSTR>(lParam);
      return WithWindow(hwnd, LRESULT{0}, [&](WindowData& w) {
        const size_t n = std::min(w.text.size(), static_cast<size_t>(wParam) - 1);
        std::memcpy(buffer, w.text.data(), n * sizeof(WCHAR));
        buffer[n] = 0;
        return static_cast<LRESULT>(n);
      });
    }
    case WM_GETTEXTLENGTH:
      return WithWindow(hwnd, LRESULT{0}, [](WindowData& w) { return static_cast<LRESULT>(w.text.size()); });
    case WM_PAINT:
      ValidateRect(hwnd, nullptr);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    default:
      return 0;
  }
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

namespace {

LONG_PTR ReadLocked(WindowData& w, int index, bool* ok) {
  *ok = true;
  switch (index) {
    case GWL_STYLE: return static_cast<LONG_PTR>(w.style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w.exStyle);
    case GWL_ID: return w.id;
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w.proc);
    case GWL_USERDATA: return w.userData;
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(w.instance);
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w.parent ? w.parent : w.owner);
    default: break;
  }
  if (w.dialog) {
    switch (index) {
      case DWL_MSGRESULT: return w.dialog->msgResult;
      case DWL_DLGPROC: return reinterpret_cast<LONG_PTR>(w.dialog->proc);
      case DWL_USER: return w.dialog->user;
      default: break;
    }
  }
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w.extra.size()) {
    LONG_PTR v;
    std::memcpy(&v, w.extra.data() + index, sizeof v);
    return v;
  }
  *ok = false;
  return 0;
}

bool WriteLocked(WindowData& w, int index, LONG_PTR value) {
  switch (index) {
    case GWL_STYLE: w.style = static_cast<DWORD>(value); return true;
    case GWL_EXSTYLE: w.exStyle = static_cast<DWORD>(value); return true;
    case GWL_ID: w.id = value; return true;
    case GWL_WNDPROC: w.proc = reinterpret_cast<WNDPROC>(value); return true;
    case GWL_USERDATA: w.userData = value; return true;
    case GWL_HINSTANCE: w.instance = reinterpret_cast<HINSTANCE>(value); return true;
    default: break;
  }
  if (w.dialog) {
    switch (index) {
      case DWL_MSGRESULT: w.dialog->msgResult = value; return true;
      case DWL_DLGPROC: w.dialog->proc = reinterpret_cast<DLGPROC>(value); return true;
      case DWL_USER: w.dialog->user = value; return true;
      default: break;
    }
  }
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w.extra.size()) {
    std::memcpy(w.extra.data() + index, &value, sizeof value);
    return true;
  }
  return false;
}

}  // namespace

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  WindowData* w = table.FindLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  bool ok;
  LONG_PTR v = ReadLocked(*w, index, &ok);
  if (!ok) SetLastError(ERROR_INVALID_PARAMETER);
  return v;
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  LONG_PTR previous = 0;
  {
    auto& table = WindowTable::Instance();
    std::lock_guard lock(table.Mutex());
    WindowData* w = table.FindLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    bool ok;
    previous = ReadLocked(*w, index, &ok);
    if (!ok || !WriteLocked(*w, index, value)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
  }
  if (index == GWL_STYLE || index == GWL_EXSTYLE) NoticeChanged(hwnd);
  return previous;
}

LONG GetWindowLongW(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrW(hwnd, index)); }

LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
  // Style bits are unsigned in the API: keep them from being sign-extended into the slot.
  LONG_PTR wide = (index == GWL_STYLE || index == GWL_EXSTYLE) ? static_cast<LONG_PTR>(static_cast<DWORD>(value)) : value;
  return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, wide));
}
