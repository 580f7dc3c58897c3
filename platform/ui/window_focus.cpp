// Keyboard focus and the active window of each thread.
#include "platform/ui/message.h"
#include "platform/ui/thread_queue.h"
#include "platform/ui/view_notices.h"
#include "platform/ui/window.h"
#include "platform/ui/window_table.h"

using namespace ombrix::ui::detail;

// Tracks the focused and the active window in the calling thread's queue and sends the messages
// that go with a change. SetActiveWindow builds on SetFocus: once a top-level window is active,
// focus moves to it unless it already lies inside. Both store the new handle before sending
// anything, so a handler that asks sees the new state. The getters clear a stored handle whose
// window is gone.
HWND SetFocus(HWND hwnd) {
  ThreadQueue& queue = CurrentQueue();
  HWND previous = queue.focus;
  if (hwnd && !OnOwnerThread(hwnd)) return nullptr;
  if (hwnd == previous) return previous;
  queue.focus = hwnd;
  if (previous && IsWindow(previous)) {
    SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    NoticeChanged(previous);
  }
  // The WM_KILLFOCUS handler may have moved the focus again; hwnd is then no longer the focus and
  // must not be told that it is.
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
  if (queue.active && !IsWindow(queue.active)) queue.active = nullptr;
  return queue.active;
}

HWND SetActiveWindow(HWND hwnd) {
  ThreadQueue& queue = CurrentQueue();
  HWND previous = GetActiveWindow();
  const bool child = WithWindow(hwnd, [](WindowData& w) { return w.parent != nullptr; }).value_or(false);
  // Only a top-level window of the calling thread can become active. Null passes and just
  // deactivates the current one.
  if (hwnd && (!OnOwnerThread(hwnd) || child)) return nullptr;
  if (hwnd == previous) return previous;
  queue.active = hwnd;
  if (previous) SendMessageW(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
  if (hwnd) {
    SendMessageW(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(previous));
    HWND focus = GetFocus();
    if (!focus || (focus != hwnd && !IsChild(hwnd, focus))) SetFocus(hwnd);
  }
  return previous;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }
BOOL SetForegroundWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  SetActiveWindow(hwnd);
  return TRUE;
}
