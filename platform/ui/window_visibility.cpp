// Whether windows are shown and enabled, and the changes with their notifications.
#include "platform/ui/message.h"
#include "platform/ui/thread_queue.h"
#include "platform/ui/view_notices.h"
#include "platform/ui/window.h"
#include "platform/ui/window_table.h"

using namespace ombrix::ui::detail;

namespace {

// Sets or clears style bits; returns whether they were all set before.
bool ChangeStyle(WindowData& w, DWORD bits, bool set) {
  const bool wasSet = (w.style & bits) == bits;
  w.style = set ? (w.style | bits) : (w.style & ~bits);
  return wasSet;
}

}  // namespace

BOOL IsWindowVisible(HWND hwnd) {
  return WithWindow(hwnd, [](WindowData& w) {
           auto& table = WindowTable::Instance();
           // A hidden ancestor hides the window even though its own WS_VISIBLE bit stays set.
           for (const WindowData* a = &w; a; a = table.ParentLocked(*a)) {
             if (!(a->style & WS_VISIBLE)) return FALSE;
           }
           return TRUE;
         })
      .value_or(FALSE);
}

BOOL IsWindowEnabled(HWND hwnd) {
  // Looks at the window's own bit only, so a child of a disabled parent still counts as enabled;
  // IsUsable checks the ancestors too.
  return WithWindow(hwnd, [](WindowData& w) { return (w.style & WS_DISABLED) ? FALSE : TRUE; }).value_or(FALSE);
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  const auto wasDisabled = WithWindow(hwnd, [&](WindowData& w) { return ChangeStyle(w, WS_DISABLED, !enable); });
  if (!wasDisabled) return FALSE;
  // Nothing changed, so no message goes out: enabling an enabled window compares false with false
  // and returns FALSE.
  if (*wasDisabled == !enable) return *wasDisabled;
  if (!enable) {
    ThreadQueue& queue = CurrentQueue();
    // A focused descendant loses the focus too, and this happens before WM_ENABLE is sent.
    if (queue.focus && (queue.focus == hwnd || IsChild(hwnd, queue.focus))) SetFocus(nullptr);
  }
  SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  NoticeChanged(hwnd);
  return *wasDisabled;
}

BOOL ShowWindow(HWND hwnd, int command) {
  const bool show = command != SW_HIDE;
  struct Change {
    bool wasVisible, child;
  };
  // The style change and the reads share one lock, which is released before any message is sent.
  const auto c = WithWindow(hwnd, [&](WindowData& w) {
    return Change{ChangeStyle(w, WS_VISIBLE, show), w.parent != nullptr};
  });
  if (!c) return FALSE;
  if (c->wasVisible != show) {
    SendMessageW(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    NoticeChanged(hwnd);
  }
  // Activation does not depend on a visibility change: SW_SHOW on a visible but inactive top-level
  // window sends no WM_SHOWWINDOW, yet still activates it.
  const bool activates = show && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_SHOWMINNOACTIVE;
  if (activates && !c->child && OnOwnerThread(hwnd) && GetActiveWindow() != hwnd) SetActiveWindow(hwnd);
  // Reports the earlier visibility, not success, so showing a hidden window returns FALSE, as does
  // an unknown handle.
  return c->wasVisible ? TRUE : FALSE;
}
