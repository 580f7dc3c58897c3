/*
 * Stores window state by handle and keeps the children and top-level lists in step as windows are
 * added and removed. The free functions copy what they need under the table mutex and release it
 * before they call a window procedure, send a message or notify the view. Functions ending in
 * Locked rely on the caller holding that mutex, which is not recursive.
 */
#include "platform/ui/window_table.h"

#include <algorithm>

#include "platform/kernel/thread.h"
#include "platform/ui/message.h"
#include "platform/ui/view_notices.h"

namespace ombrix::ui::detail {

WindowTable& WindowTable::Instance() {
  static auto* table = new WindowTable;  // reached from thread-exit handlers
  return *table;
}

WindowData* WindowTable::FindLocked(HWND hwnd) {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : it->second.get();
}

WindowData& WindowTable::AddLocked(std::unique_ptr<WindowData> window) {
  // Handles count up from 0x10000 in steps of 4, so the second window gets 0x10004.
  window->hwnd = reinterpret_cast<HWND>(nextHandle_);
  nextHandle_ += 4;
  HWND hwnd = window->hwnd;
  if (window->parent) {
    if (WindowData* parent = FindLocked(window->parent)) parent->children.push_back(hwnd);
  } else {
    topLevels_.push_back(hwnd);
    ++topLevelsEverCreated_;
  }
  auto& slot = windows_[hwnd];
  // The map holds a pointer, so the returned reference survives a rehash and stays valid until the
  // window is removed.
  slot = std::move(window);
  return *slot;
}

std::unique_ptr<WindowData> WindowTable::RemoveLocked(HWND hwnd) {
  auto it = windows_.find(hwnd);
  if (it == windows_.end()) return nullptr;
  // Moved out before the erase, which would otherwise destroy the window; the caller now owns it.
  std::unique_ptr<WindowData> window = std::move(it->second);
  windows_.erase(it);
  if (window->parent) {
    if (WindowData* parent = FindLocked(window->parent)) std::erase(parent->children, hwnd);
  } else {
    std::erase(topLevels_, hwnd);
  }
  return window;
}

LRESULT CallWindowProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Only the pointer is fetched under the lock, so the procedure can use the table itself.
  WNDPROC proc = WithWindow(hwnd, [](WindowData& w) { return w.proc; }).value_or(nullptr);
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

void NotifyParent(HWND control, WORD code) {
  struct Target {
    HWND parent;
    WORD id;
  };
  // The cast keeps the low 16 bits of the id: 0x12345 is sent as 0x2345.
  const auto t = WithWindow(control, [](WindowData& w) { return Target{w.parent, static_cast<WORD>(w.id)}; });
  if (t && t->parent) SendToWindow(t->parent, WM_COMMAND, MAKEWPARAM(t->id, code), reinterpret_cast<LPARAM>(control));
}

LRESULT SendToWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return SendMessageW(hwnd, msg, wParam, lParam); }

bool OnOwnerThread(HWND hwnd) {
  return WithWindow(hwnd, [](WindowData& w) { return w.threadId == GetCurrentThreadId(); }).value_or(false);
}

HWND RootWindowLocked(WindowTable& table, HWND hwnd) {
  WindowData* w = table.FindLocked(hwnd);
  while (w && table.ParentLocked(*w)) w = table.ParentLocked(*w);
  return w ? w->hwnd : nullptr;
}

HWND RootWindow(HWND hwnd) {
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  return RootWindowLocked(table, hwnd);
}

bool IsUsable(HWND hwnd) {
  return WithWindow(hwnd, [](WindowData& w) {
           auto& table = WindowTable::Instance();
           // Walks with ParentLocked because the mutex is already held; a nested WithWindow would
           // lock it twice.
           for (const WindowData* a = &w; a; a = table.ParentLocked(*a)) {
             if ((a->style & WS_DISABLED) || !(a->style & WS_VISIBLE)) return false;
           }
           return true;
         })
      .value_or(false);
}

void SetTextDirect(HWND hwnd, std::u16string text) {
  if (WithWindow(hwnd, [&](WindowData& w) { w.text = std::move(text); })) NoticeChanged(hwnd);
}

}  // namespace ombrix::ui::detail
