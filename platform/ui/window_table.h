// Internal: the window table, which owns every window's state.
//
// One process-wide mutex guards the whole table and every WindowData in it (control models
// included). Hold it only to read or write state: never while calling a window procedure, the
// view, or another lock that calls out. Handles are never reused.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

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
  const std::vector<HWND>& TopLevelsLocked() const { return topLevels_; }  // creation order
  bool AnyTopLevelCreatedLocked() const { return topLevelsEverCreated_ > 0; }

 private:
  std::mutex mutex_;
  std::unordered_map<HWND, std::unique_ptr<WindowData>> windows_;
  std::vector<HWND> topLevels_;
  std::uintptr_t nextHandle_ = 0x10000;
  int topLevelsEverCreated_ = 0;
};

// Reads or changes one window's state under the lock; returns `fallback` for an unknown handle.
template <typename F, typename R>
R WithWindow(HWND hwnd, R fallback, F&& action) {
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  WindowData* w = table.FindLocked(hwnd);
  return w ? action(*w) : fallback;
}

// The control model of a window when it is of type T (under the lock), else null.
template <typename T>
T* ControlLocked(WindowData& w) {
  return dynamic_cast<T*>(w.control.get());
}

// Calls the window's procedure (no lock held); 0 for a destroyed window.
LRESULT CallWindowProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// WM_COMMAND(MAKEWPARAM(id, code), control) to the control's parent.
void NotifyParent(HWND control, WORD code);
// Same thread: a direct call; another thread: sent through its queue.
LRESULT SendToWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The root of a window's parent chain.
HWND RootWindowLocked(WindowTable& table, HWND hwnd);
HWND RootWindow(HWND hwnd);
// The window and its ancestors are enabled and visible.
bool IsUsable(HWND hwnd);
// Changes the text without WM_SETTEXT (controls that keep their text in the window).
void SetTextDirect(HWND hwnd, std::u16string text);

}  // namespace ombrix::ui::detail
