// Internal: the window table, which owns every window's state.
//
// One process-wide mutex guards the whole table and every WindowData in it (control models
// included). Hold it only to read or write state: never while calling a window procedure, the
// view, or another lock that calls out. Handles are never reused.
// Lock order: platform/LOCKING.md ("window table").
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/ui/control_state.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "platform/ui/window_class_registry.h"

namespace ombrix::ui::detail {

struct DialogData {
  DLGPROC proc = nullptr;
  LONG_PTR msgResult = 0;
  LONG_PTR user = 0;
  SIZE baseUnits{6, 13};
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
  WORD defaultId = 0;  // DM_SETDEFID; 0: the first BS_DEFPUSHBUTTON
};

struct WindowData {
  HWND hwnd = nullptr;
  std::shared_ptr<const WindowClass> cls;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  HWND parent = nullptr;  // children only
  HWND owner = nullptr;   // top-level windows only
  std::vector<HWND> children;  // creation order
  std::u16string text;
  RECT rect{};  // relative to the parent's client area; screen for top-level windows
  bool invalid = true;
  bool destroying = false;
  DWORD threadId = 0;
  std::uint64_t createdNs = 0;  // steady clock at creation, comparable across processes
  HMENU menu = nullptr;  // top-level windows: the menu given at creation
  std::vector<BYTE> extra;  // cbWndExtra
  std::unique_ptr<DialogData> dialog;
  std::unique_ptr<ControlState> control;
};

class WindowTable {
 public:
  static WindowTable& Instance();

  std::mutex& Mutex() { return mutex_; }

  // All *Locked members need Mutex() held.
  WindowData* FindLocked(HWND hwnd);
  WindowData& AddLocked(std::unique_ptr<WindowData> window);  // assigns the handle
  std::unique_ptr<WindowData> RemoveLocked(HWND hwnd);
  // The window's parent, or null for a top-level window (or a parent gone meanwhile).
  WindowData* ParentLocked(const WindowData& window) { return window.parent ? FindLocked(window.parent) : nullptr; }
  const std::vector<HWND>& TopLevelsLocked() const { return topLevels_; }  // creation order
  bool AnyTopLevelCreatedLocked() const { return topLevelsEverCreated_ > 0; }

 private:
  std::mutex mutex_;
  std::unordered_map<HWND, std::unique_ptr<WindowData>> windows_;
  std::vector<HWND> topLevels_;
  std::uintptr_t nextHandle_ = 0x10000;
  int topLevelsEverCreated_ = 0;
};

// What a window accessor does besides failing when the handle is unknown: nothing, or set the
// thread's last error to ERROR_INVALID_WINDOW_HANDLE, as the public functions that take a handle do.
enum class UnknownHandle { Ignore, Report };

// The one way to read or change a window's state: runs `action(WindowData&)` under the table lock
// and returns its result, or nullopt for an unknown handle (an action returning nothing gives true
// for a known handle). An action that walks relatives uses WindowTable::Instance()'s *Locked
// members; it must not call out (procedures, the view, SendMessage).
template <typename F>
auto WithWindow(HWND hwnd, UnknownHandle unknown, F&& action) {
  using R = std::invoke_result_t<F&, WindowData&>;
  using Result = std::conditional_t<std::is_void_v<R>, bool, std::optional<R>>;
  auto& table = WindowTable::Instance();
  {
    std::lock_guard lock(table.Mutex());
    if (WindowData* w = table.FindLocked(hwnd)) {
      if constexpr (std::is_void_v<R>) {
        action(*w);
        return Result{true};
      } else {
        return Result{action(*w)};
      }
    }
  }
  if (unknown == UnknownHandle::Report) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return Result{};
}

template <typename F>
auto WithWindow(HWND hwnd, F&& action) {
  return WithWindow(hwnd, UnknownHandle::Ignore, std::forward<F>(action));
}

// The control model of a window when it is of type T (under the lock), else null.
template <typename T>
T* ControlLocked(WindowData& w) {
  return dynamic_cast<T*>(w.control.get());
}

// A control's accessor: runs `action(WindowData&, T&)` under the table lock, as WithWindow does,
// when the window's model is a T; `fallback` for an unknown window or another kind of control.
template <typename T, typename R, typename F>
R WithControl(HWND hwnd, R fallback, F&& action) {
  return WithWindow(hwnd, [&](WindowData& w) -> R {
    T* state = ControlLocked<T>(w);
    if (!state) return fallback;
    return action(w, *state);
  }).value_or(fallback);
}

// Calls the window's procedure (no lock held); 0 for a destroyed window.
LRESULT CallWindowProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// WM_COMMAND(MAKEWPARAM(id, code), control) to the control's parent.
void NotifyParent(HWND control, WORD code);
// Same thread: a direct call; another thread: sent through its queue.
LRESULT SendToWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The window is known and belongs to the calling thread.
bool OnOwnerThread(HWND hwnd);
// The root of a window's parent chain.
HWND RootWindowLocked(WindowTable& table, HWND hwnd);
HWND RootWindow(HWND hwnd);
// The window and its ancestors are enabled and visible.
bool IsUsable(HWND hwnd);
// A window text given as a possibly null string.
inline std::u16string TextOf(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }
// Changes the text without WM_SETTEXT (controls that keep their text in the window).
void SetTextDirect(HWND hwnd, std::u16string text);

}  // namespace ombrix::ui::detail
