// Painting: the invalid flag, WM_PAINT on demand, paint structures and stock objects.
#include "platform/ui/message.h"
#include "platform/ui/view_notices.h"
#include "platform/ui/window.h"
#include "platform/ui/window_table.h"

using namespace ombrix::ui::detail;

// Painting rests on one invalid flag for the whole window, without an update region.
// InvalidateRect sets it, UpdateWindow sends WM_PAINT while it is set and the window is visible,
// and BeginPaint or ValidateRect clears it.
BOOL UpdateWindow(HWND hwnd) {
  const auto needsPaint = WithWindow(hwnd, [](WindowData& w) { return w.invalid && (w.style & WS_VISIBLE); });
  if (!needsPaint) return FALSE;
  if (*needsPaint) SendMessageW(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL) {
  if (!hwnd) return TRUE;  // the whole screen: nothing to remember
  const bool known = WithWindow(hwnd, [](WindowData& w) { w.invalid = true; });
  if (known) NoticeChanged(hwnd);
  return known ? TRUE : FALSE;
}

BOOL ValidateRect(HWND hwnd, const RECT*) {
  return WithWindow(hwnd, [](WindowData& w) { w.invalid = false; }) ? TRUE : FALSE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  RECT client{};
  // A null ps returns before the flag is cleared, so the paint request is kept.
  if (!GetClientRect(hwnd, &client) || !ps) return nullptr;
  ValidateRect(hwnd, nullptr);
  *ps = PAINTSTRUCT{};
  ps->hdc = reinterpret_cast<HDC>(hwnd);  // a placeholder that stays unique per window
  ps->rcPaint = client;
  return ps->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT*) { return TRUE; }

HGDIOBJ GetStockObject(int object) {
  // Only the addresses matter: each index has its own static slot, which callers must not free.
  static int brushes[NULL_BRUSH + 1];
  if (object < 0 || object > NULL_BRUSH) return nullptr;
  return &brushes[object];
}
