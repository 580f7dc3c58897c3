// Window geometry: rectangles, moving and sizing, coordinate mapping and the system metrics.
#include <algorithm>

#include "platform/ui/message.h"
#include "platform/ui/view_notices.h"
#include "platform/ui/window.h"
#include "platform/ui/window_table.h"

using namespace ombrix::ui::detail;

namespace {

// Screen position of a window's client origin; (0,0) for none.
POINT ClientOriginLocked(const WindowData* w) {
  auto& table = WindowTable::Instance();
  POINT p{0, 0};
  // Each rectangle is relative to its parent's client area, so adding the corners up the chain
  // gives screen coordinates. A child at (10,20) in a top-level window at (100,50) yields
  // (110,70).
  for (; w; w = table.ParentLocked(*w)) {
    p.x += w->rect.left;
    p.y += w->rect.top;
  }
  return p;
}

// Moves a point by the window's client origin on the screen, in the direction given (+1 or -1).
BOOL ShiftByClientOrigin(HWND hwnd, POINT* point, int direction) {
  if (!point) return FALSE;
  return WithWindow(hwnd, [&](WindowData& w) {
           const POINT o = ClientOriginLocked(&w);
           // With an origin of (110,70), +1 turns client point (5,5) into (115,75) and -1 turns it
           // back.
           point->x += direction * o.x;
           point->y += direction * o.y;
         })
             ? TRUE
             : FALSE;
}

// The rectangle SetWindowPos makes of the current one.
RECT PlacedRect(RECT r, int x, int y, int cx, int cy, UINT flags) {
  if (!(flags & SWP_NOMOVE)) {
    // The far edges shift first, while r.left and r.top still hold the old corner. Moving
    // {10,10,110,60} to (30,40) gives {30,40,130,90}, the size unchanged.
    r.right += x - r.left;
    r.bottom += y - r.top;
    r.left = x;
    r.top = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    // Measured from the corner as already moved, so a move and a resize combine in one call. A
    // negative size becomes 0.
    r.right = r.left + std::max(cx, 0);
    r.bottom = r.top + std::max(cy, 0);
  }
  return r;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  if (!rect) return FALSE;
  return WithWindow(hwnd, UnknownHandle::Report, [&](WindowData& w) {
           // Starts at the parent because w.rect already holds the window's own offset; a
           // top-level window has no parent and adds (0,0).
           const POINT origin = ClientOriginLocked(WindowTable::Instance().ParentLocked(w));
           *rect = RECT{origin.x + w.rect.left, origin.y + w.rect.top, origin.x + w.rect.right, origin.y + w.rect.bottom};
         })
             ? TRUE
             : FALSE;
}

// Unlike GetWindowRect, an unknown handle returns FALSE without setting the last error.
BOOL GetClientRect(HWND hwnd, RECT* rect) {
  if (!rect) return FALSE;
  return WithWindow(hwnd, [&](WindowData& w) { *rect = RECT{0, 0, Width(w.rect), Height(w.rect)}; }) ? TRUE : FALSE;
}

// The insertAfter handle is ignored, so the z-order does not change whatever the flags say.
BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
  // Carries the outcome out of the table lock, since the messages below run window procedures that
  // may need that lock themselves.
  struct Change {
    bool moved, sized;
    RECT rect;
    WPARAM sizeKind;
  };
  const auto c = WithWindow(hwnd, UnknownHandle::Report, [&](WindowData& w) {
    const RECT r = PlacedRect(w.rect, x, y, cx, cy, flags);
    // Compared before w.rect is overwritten; a call that changes nothing sends neither WM_MOVE nor
    // WM_SIZE.
    const Change change{r.left != w.rect.left || r.top != w.rect.top,
                        Width(r) != Width(w.rect) || Height(r) != Height(w.rect), r,
                        (w.style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED};
    w.rect = r;
    return change;
  });
  if (!c) return FALSE;
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  // The position comes from the copy taken under the lock, even if a handler run by ShowWindow has
  // moved the window since. The cast keeps the low 16 bits, so a left of -5 travels as 0xFFFB.
  if (c->moved) SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(c->rect.left), static_cast<WORD>(c->rect.top)));
  if (c->sized) {
    SendMessageW(hwnd, WM_SIZE, c->sizeKind,
                 MAKELPARAM(static_cast<WORD>(Width(c->rect)), static_cast<WORD>(Height(c->rect))));
  }
  if (c->moved || c->sized) NoticeChanged(hwnd);
  return TRUE;
}

// The repaint argument is ignored.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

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
  // An index not in the table gives 0, with no last error set.
  return 0;
}
