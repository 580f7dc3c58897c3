// "msctls_trackbar32": a position within a range. A user's move (keys, drag) notifies the parent
// with WM_HSCROLL (WM_VSCROLL for TBS_VERT): low word the code, high word the position for
// TB_THUMBPOSITION and TB_THUMBTRACK, lParam the trackbar. Programmatic changes do not notify.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/ui/builtin_procs.h"
#include "platform/ui/controls.h"
#include "platform/ui/message.h"
#include "platform/ui/view_notices.h"
#include "platform/ui/window.h"
#include "platform/ui/window_table.h"

using namespace ombrix::ui::detail;

namespace {

// Holds a trackbar's position, range and step sizes, and answers the messages that read or change
// them. Message cases reach this state through WithTrackbar, which runs a short action on it, or
// through Update, which also clamps the position and tells the view about a change. User moves,
// from KeyDown or the thumb functions, store the new position with MoveTo before Notify runs, so a
// parent that asks for the position while handling the scroll message gets the new one.
struct TrackbarState : ControlState {
  LONG min = 0;
  LONG max = 100;
  LONG pos = 0;
  LONG lineSize = 1;
  LONG pageSize = 20;
  LONG ticFrequency = 1;
  LONG selStart = 0;
  LONG selEnd = 0;
};

// Clamped into the range; an inverted range pins it to the minimum.
LONG Clamp(const TrackbarState& s, LONG pos) {
  // The minimum is tested last and so wins: with min 10 and max 5, position 7 becomes 5 and then
  // 10.
  if (pos > s.max) pos = s.max;
  if (pos < s.min) pos = s.min;
  return pos;
}

// Yields `fallback` both when the window lookup gives nothing and when the window holds no
// trackbar state. Actions only touch the state; messages and view notices wait until this returns.
template <typename F>
LRESULT WithTrackbar(HWND hwnd, LRESULT fallback, F&& action) {
  return WithWindow(hwnd, [&](WindowData& w) {
    auto* s = ControlLocked<TrackbarState>(w);
    return s ? action(*s) : fallback;
  }).value_or(fallback);
}

// Changes the model under the lock and tells the view when `action` reports a change.
template <typename F>
LRESULT Update(HWND hwnd, F&& action) {
  bool changed = false;
  LRESULT r = WithTrackbar(hwnd, 0, [&](TrackbarState& s) {
    const TrackbarState before = s;
    LRESULT result = action(s);
    // Clamped again because the action may have moved the range: position 80 becomes 50 when the
    // maximum drops to 50.
    s.pos = Clamp(s, s.pos);
    // Compared after clamping, so a step past the end that leaves the position where it was gives
    // no notice.
    changed = before.min != s.min || before.max != s.max || before.pos != s.pos;
    return result;
  });
  // Called after the action has finished, because on the view thread this runs the view at once,
  // and the view reads the control back through ordinary messages.
  if (changed) NoticeChanged(hwnd);
  return r;
}

void Notify(HWND hwnd, WORD code, LONG pos) {
  const bool vertical = (GetWindowLongW(hwnd, GWL_STYLE) & TBS_VERT) != 0;
  HWND parent = GetParent(hwnd);
  // The high word has room for 16 bits only: position 70000 arrives as 4464, while TBM_GETPOS
  // returns it whole. Other codes carry 0 here.
  const WORD high = (code == TB_THUMBPOSITION || code == TB_THUMBTRACK) ? static_cast<WORD>(pos) : 0;
  if (parent) SendMessageW(parent, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, high), reinterpret_cast<LPARAM>(hwnd));
}

LONG MoveTo(HWND hwnd, LONG pos) {
  return static_cast<LONG>(Update(hwnd, [&](TrackbarState& s) {
    // Clamped here as well as in Update, since the result is taken before Update's own clamp and
    // must equal the position finally stored.
    s.pos = Clamp(s, pos);
    return static_cast<LRESULT>(s.pos);
  }));
}

struct KeyStep {
  UINT vk;
  WORD code;
};
constexpr KeyStep kKeySteps[] = {
    {VK_LEFT, TB_LINEUP},   {VK_UP, TB_LINEUP},   {VK_RIGHT, TB_LINEDOWN}, {VK_DOWN, TB_LINEDOWN},
    {VK_PRIOR, TB_PAGEUP},  {VK_NEXT, TB_PAGEDOWN}, {VK_HOME, TB_TOP},     {VK_END, TB_BOTTOM},
};

// Null for a key that does not move the trackbar. Key-down and key-up share this lookup, so the
// keys that start a move are the ones that end it.
const KeyStep* StepFor(UINT vk) {
  for (const KeyStep& k : kKeySteps) {
    if (k.vk == vk) return &k;
  }
  return nullptr;
}

void KeyDown(HWND hwnd, UINT vk) {
  const KeyStep* step = StepFor(vk);
  if (!step) return;
  // Stepped in 64 bits: a range may reach the ends of LONG, and the step must stop there, not wrap.
  const std::int64_t target = WithTrackbar(hwnd, 0, [&](TrackbarState& s) -> LRESULT {
    const std::int64_t pos = s.pos;
    switch (step->code) {
      case TB_LINEUP: return pos - s.lineSize;
      case TB_LINEDOWN: return pos + s.lineSize;
      case TB_PAGEUP: return pos - s.pageSize;
      case TB_PAGEDOWN: return pos + s.pageSize;
      case TB_TOP: return s.min;
      default: return s.max;
    }
  });
  // The first clamp only makes the cast fit; MoveTo applies the range. From 95 with page size 20
  // and maximum 100, the target 115 passes the cast and is stored as 100.
  const LONG pos = MoveTo(hwnd, static_cast<LONG>(std::clamp<std::int64_t>(target, INT32_MIN, INT32_MAX)));
  // Sent even when the position did not move, so a key pressed at the end of the range still
  // reaches the parent.
  Notify(hwnd, step->code, pos);
}

}  // namespace

namespace ombrix::ui::detail {

bool TrackbarThumbTrack(HWND trackbar, LONG position) {
  if (KindOf(trackbar) != ControlKind::Trackbar) return false;
  // The parent is told the clamped position that MoveTo returns, not the one the caller asked for.
  Notify(trackbar, TB_THUMBTRACK, MoveTo(trackbar, position));
  return true;
}

bool TrackbarThumbRelease(HWND trackbar) {
  if (KindOf(trackbar) != ControlKind::Trackbar) return false;
  // Release does not move the thumb; it reports the position already stored, then ends the track.
  const auto pos = static_cast<LONG>(SendMessageW(trackbar, TBM_GETPOS, 0, 0));
  Notify(trackbar, TB_THUMBPOSITION, pos);
  Notify(trackbar, TB_ENDTRACK, pos);
  return true;
}

LRESULT TrackbarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE:
      // WM_NCCREATE is the first message CreateWindowExW sends, so the state exists before the
      // later ones. The window owns it. Returning TRUE matters: a zero result makes
      // CreateWindowExW destroy the window.
      WithWindow(hwnd, [](WindowData& w) {
        w.control = std::make_unique<TrackbarState>();
      });
      return TRUE;
    case TBM_GETPOS: return WithTrackbar(hwnd, 0, [](TrackbarState& s) { return static_cast<LRESULT>(s.pos); });
    case TBM_GETRANGEMIN: return WithTrackbar(hwnd, 0, [](TrackbarState& s) { return static_cast<LRESULT>(s.min); });
    case TBM_GETRANGEMAX: return WithTrackbar(hwnd, 0, [](TrackbarState& s) { return static_cast<LRESULT>(s.max); });
    case TBM_SETPOS:
      MoveTo(hwnd, static_cast<LONG>(lParam));
      return 0;
    case TBM_SETRANGE:
      return Update(hwnd, [&](TrackbarState& s) {
        // The SHORT casts keep the sign, so a low word of 0xFFF6 gives a minimum of -10. Limits
        // outside 16 bits need TBM_SETRANGEMIN and TBM_SETRANGEMAX.
        s.min = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
        s.max = static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)));
        return LRESULT{0};
      });
    case TBM_SETRANGEMIN:
      return Update(hwnd, [&](TrackbarState& s) {
        s.min = static_cast<LONG>(lParam);
        return LRESULT{0};
      });
    case TBM_SETRANGEMAX:
      return Update(hwnd, [&](TrackbarState& s) {
        s.max = static_cast<LONG>(lParam);
        return LRESULT{0};
      });
    case TBM_SETPAGESIZE:
      // Returns the previous page size. It does not go through Update, as the step sizes are not
      // among the values whose change is reported.
      return WithTrackbar(hwnd, 0, [&](TrackbarState& s) { return static_cast<LRESULT>(std::exchange(s.pageSize, static_cast<LONG>(lParam))); });
    case TBM_GETPAGESIZE: return WithTrackbar(hwnd, 0, [](TrackbarState& s) { return static_cast<LRESULT>(s.pageSize); });
    case TBM_SETLINESIZE:
      return WithTrackbar(hwnd, 0, [&](TrackbarState& s) { return static_cast<LRESULT>(std::exchange(s.lineSize, static_cast<LONG>(lParam))); });
    case TBM_GETLINESIZE: return WithTrackbar(hwnd, 0, [](TrackbarState& s) { return static_cast<LRESULT>(s.lineSize); });
    case TBM_SETTICFREQ:
      WithTrackbar(hwnd, 0, [&](TrackbarState& s) {
        s.ticFrequency = static_cast<LONG>(wParam);
        return LRESULT{0};
      });
      // Update does not compare the tick frequency, so the view is told directly.
      NoticeChanged(hwnd);
      return 0;
    case TBM_SETSEL:
      return WithTrackbar(hwnd, 0, [&](TrackbarState& s) {
        s.selStart = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
        s.selEnd = static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)));
        return LRESULT{0};
      });
    case TBM_SETSELSTART:
      return WithTrackbar(hwnd, 0, [&](TrackbarState& s) {
        s.selStart = static_cast<LONG>(lParam);
        return LRESULT{0};
      });
    case TBM_SETSELEND:
      return WithTrackbar(hwnd, 0, [&](TrackbarState& s) {
        s.selEnd = static_cast<LONG>(lParam);
        return LRESULT{0};
      });
    case TBM_GETSELSTART: return WithTrackbar(hwnd, 0, [](TrackbarState& s) { return static_cast<LRESULT>(s.selStart); });
    case TBM_GETSELEND: return WithTrackbar(hwnd, 0, [](TrackbarState& s) { return static_cast<LRESULT>(s.selEnd); });
    case TBM_CLEARSEL:
      return WithTrackbar(hwnd, 0, [](TrackbarState& s) {
        s.selStart = s.selEnd = 0;
        return LRESULT{0};
      });
    case TBM_SETTIC:
      return TRUE;
    case TBM_CLEARTICS:
      return 0;
    case TBM_GETNUMTICS:
      return WithTrackbar(hwnd, 0, [](TrackbarState& s) {
        const LONG span = s.max - s.min;
        // Counts the tick at the minimum plus one per full step: 0 to 100 with frequency 20 gives
        // 6. A frequency of zero or less, or an inverted range, gives 2.
        return static_cast<LRESULT>(s.ticFrequency > 0 && span >= 0 ? span / s.ticFrequency + 1 : 2);
      });
    case WM_KEYDOWN:
      KeyDown(hwnd, static_cast<UINT>(wParam));
      return 0;
    case WM_KEYUP:
      // Releasing a key outside the step table, such as Tab, sends the parent nothing.
      if (StepFor(static_cast<UINT>(wParam))) {
        Notify(hwnd, TB_ENDTRACK, static_cast<LONG>(SendMessageW(hwnd, TBM_GETPOS, 0, 0)));
      }
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace ombrix::ui::detail
