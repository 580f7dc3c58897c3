// "msctls_trackbar32": a position within a range. A user's move (keys, drag) notifies the parent
// with WM_HSCROLL (WM_VSCROLL for TBS_VERT): low word the code, high word the position for
// TB_THUMBPOSITION and TB_THUMBTRACK, lParam the trackbar. Programmatic changes do not notify.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/ui/builtin_procs.h"
#include "platform/ui/controls.h"
#include "platform/ui/message.h"
#include "platform/ui/procedure_table.h"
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

// Runs `action(TrackbarState&)` under the lock; 0 for a window that is no trackbar.
template <typename F>
LRESULT WithTrackbar(HWND hwnd, F&& action) {
  return WithControl<TrackbarState>(hwnd, LRESULT{0}, [&](WindowData&, TrackbarState& s) { return action(s); });
}

// Changes the model under the lock and tells the view when `action` reports a change.
template <typename F>
LRESULT Update(HWND hwnd, F&& action) {
  bool changed = false;
  LRESULT r = WithTrackbar(hwnd, [&](TrackbarState& s) {
    const TrackbarState before = s;
    LRESULT result = action(s);
    s.pos = Clamp(s, s.pos);
    changed = before.min != s.min || before.max != s.max || before.pos != s.pos;
    return result;
  });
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

// TBM_SETRANGE and TBM_SETSEL pack two signed 16-bit values into lParam.
LONG LowHalf(LPARAM packed) { return static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(packed))); }
LONG HighHalf(LPARAM packed) { return static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(packed))); }

// The handlers of the procedure's table. The messages that only read or write one field share
// a handler named for what it does with the field.

template <LONG TrackbarState::*field>
LRESULT OnGet(HWND hwnd, WPARAM, LPARAM) {
  return WithTrackbar(hwnd, [](TrackbarState& s) { return static_cast<LRESULT>(s.*field); });
}

template <LONG TrackbarState::*field>
LRESULT OnSet(HWND hwnd, WPARAM, LPARAM lParam) {
  return WithTrackbar(hwnd, [&](TrackbarState& s) {
    s.*field = static_cast<LONG>(lParam);
    return LRESULT{0};
  });
}

// Sets the field and answers its previous value.
template <LONG TrackbarState::*field>
LRESULT OnExchange(HWND hwnd, WPARAM, LPARAM lParam) {
  return WithTrackbar(hwnd, [&](TrackbarState& s) { return static_cast<LRESULT>(std::exchange(s.*field, static_cast<LONG>(lParam))); });
}

// Moves one end of the range; the position follows into it.
template <LONG TrackbarState::*end>
LRESULT OnSetRangeEnd(HWND hwnd, WPARAM, LPARAM lParam) {
  return Update(hwnd, [&](TrackbarState& s) {
    s.*end = static_cast<LONG>(lParam);
    return LRESULT{0};
  });
}

LRESULT OnCreate(HWND hwnd, WPARAM, LPARAM) {
  WithWindow(hwnd, [](WindowData& w) { w.control = std::make_unique<TrackbarState>(); });
  return TRUE;
}

LRESULT OnSetPos(HWND hwnd, WPARAM, LPARAM lParam) {
  MoveTo(hwnd, static_cast<LONG>(lParam));
  return 0;
}

LRESULT OnSetRange(HWND hwnd, WPARAM, LPARAM lParam) {
  return Update(hwnd, [&](TrackbarState& s) {
    s.min = LowHalf(lParam);
    s.max = HighHalf(lParam);
    return LRESULT{0};
  });
}

LRESULT OnSetTicFrequency(HWND hwnd, WPARAM wParam, LPARAM) {
  WithTrackbar(hwnd, [&](TrackbarState& s) {
    s.ticFrequency = static_cast<LONG>(wParam);
    return LRESULT{0};
  });
  NoticeChanged(hwnd);
  return 0;
}

LRESULT OnSetSelection(HWND hwnd, WPARAM, LPARAM lParam) {
  return WithTrackbar(hwnd, [&](TrackbarState& s) {
    s.selStart = LowHalf(lParam);
    s.selEnd = HighHalf(lParam);
    return LRESULT{0};
  });
}

LRESULT OnClearSelection(HWND hwnd, WPARAM, LPARAM) {
  return WithTrackbar(hwnd, [](TrackbarState& s) {
    s.selStart = s.selEnd = 0;
    return LRESULT{0};
  });
}

// Single tics are accepted and not kept: the tic count follows the frequency alone.
LRESULT OnSetTic(HWND, WPARAM, LPARAM) { return TRUE; }
LRESULT OnClearTics(HWND, WPARAM, LPARAM) { return 0; }

LRESULT OnGetNumTics(HWND hwnd, WPARAM, LPARAM) {
  return WithTrackbar(hwnd, [](TrackbarState& s) {
    const LONG span = s.max - s.min;
    return static_cast<LRESULT>(s.ticFrequency > 0 && span >= 0 ? span / s.ticFrequency + 1 : 2);
  });
}

// A step key moves the thumb and names its step in the notice.
LRESULT OnKeyDown(HWND hwnd, WPARAM wParam, LPARAM) {
  const KeyStep* step = StepFor(static_cast<UINT>(wParam));
  if (!step) return 0;
  // Stepped in 64 bits: a range may reach the ends of LONG, and the step must stop there, not wrap.
  const std::int64_t target = WithTrackbar(hwnd, [&](TrackbarState& s) -> LRESULT {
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
  const LONG pos = MoveTo(hwnd, static_cast<LONG>(std::clamp<std::int64_t>(target, INT32_MIN, INT32_MAX)));
  Notify(hwnd, step->code, pos);
  return 0;
}

// Releasing a step key ends the move.
LRESULT OnKeyUp(HWND hwnd, WPARAM wParam, LPARAM) {
  if (StepFor(static_cast<UINT>(wParam))) Notify(hwnd, TB_ENDTRACK, static_cast<LONG>(SendMessageW(hwnd, TBM_GETPOS, 0, 0)));
  return 0;
}

constexpr MessageHandler kTrackbarMessages[] = {
    {WM_NCCREATE, OnCreate},
    {TBM_GETPOS, OnGet<&TrackbarState::pos>},
    {TBM_GETRANGEMIN, OnGet<&TrackbarState::min>},
    {TBM_GETRANGEMAX, OnGet<&TrackbarState::max>},
    {TBM_SETPOS, OnSetPos},
    {TBM_SETRANGE, OnSetRange},
    {TBM_SETRANGEMIN, OnSetRangeEnd<&TrackbarState::min>},
    {TBM_SETRANGEMAX, OnSetRangeEnd<&TrackbarState::max>},
    {TBM_SETPAGESIZE, OnExchange<&TrackbarState::pageSize>},
    {TBM_GETPAGESIZE, OnGet<&TrackbarState::pageSize>},
    {TBM_SETLINESIZE, OnExchange<&TrackbarState::lineSize>},
    {TBM_GETLINESIZE, OnGet<&TrackbarState::lineSize>},
    {TBM_SETTICFREQ, OnSetTicFrequency},
    {TBM_SETSEL, OnSetSelection},
    {TBM_SETSELSTART, OnSet<&TrackbarState::selStart>},
    {TBM_SETSELEND, OnSet<&TrackbarState::selEnd>},
    {TBM_GETSELSTART, OnGet<&TrackbarState::selStart>},
    {TBM_GETSELEND, OnGet<&TrackbarState::selEnd>},
    {TBM_CLEARSEL, OnClearSelection},
    {TBM_SETTIC, OnSetTic},
    {TBM_CLEARTICS, OnClearTics},
    {TBM_GETNUMTICS, OnGetNumTics},
    {WM_KEYDOWN, OnKeyDown},
    {WM_KEYUP, OnKeyUp},
};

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
  return HandleByTable(kTrackbarMessages, hwnd, msg, wParam, lParam);
}

}  // namespace ombrix::ui::detail
