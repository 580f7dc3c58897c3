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
  slot = std::move(window);
  return *slot;
}

std::unique_ptr<WindowData> WindowTable::RemoveLocked(HWND hwnd) {
  auto it = windows_.find(hwnd);
  if (it == windows_.end()) return nullptr;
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
  WNDPROC proc = WithWindow(hwnd, static_cast<WNDPROC>(nullptr), [](WindowData& w) { return w.proc; });
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

void NotifyParent(HWND control, WORD code) {
  struct Target {
    HWND parent;
    WORD id;
  };
  Target t = WithWindow(control, Target{nullptr, 0},
                        [](WindowData& w) { return Target{w.parent, static_cast<WORD>(w.id)}; });
  if (t.parent) SendToWindow(t.parent, WM_COMMAND, MAKEWPARAM(t.id, code), reinterpret_cast<LPARAM>(control));
}

LRESULT SendToWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return SendMessageW(hwnd, msg, wParam, lParam); }

HWND RootWindowLocked(WindowTable& table, HWND hwnd) {
  WindowData* w = table.FindLocked(hwnd);
  while (w && w->parent) {
    WindowData* up = table.FindLocked(w->parent);
    if (!up) break;
    w = up;
  }
  return w ? w->hwnd : nullptr;
}

HWND RootWindow(HWND hwnd) {
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  return RootWindowLocked(table, hwnd);
}

bool IsUsable(HWND hwnd) {
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  WindowData* w = table.FindLocked(hwnd);
  if (!w) return false;
  for (; w; w = w->parent ? table.FindLocked(w->parent) : nullptr) {
    if ((w->style & WS_DISABLED) || !(w->style & WS_VISIBLE)) return false;
  }
  return true;
}

void SetTextDirect(HWND hwnd, std::u16string text) {
  if (WithWindow(hwnd, false, [&](WindowData& w) {
        w.text = std::move(text);
        return true;
      })) {
    NoticeChanged(hwnd);
  }
}

}  // namespace ombrix::ui::detail
