// "msctls_statusbar32": parts with one text each along the bottom of the parent. The window text
// is kept as the parts' texts joined by tabs, under the same lock as the parts, so a read from any
// thread sees one consistent line.
#include "platform/ui/status_bar.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/builtin_procs.h"
#include "platform/ui/procedure_table.h"
#include "platform/ui/view_notices.h"
#include "platform/ui/window.h"
#include "platform/ui/window_table.h"

using namespace ombrix::ui::detail;

namespace {

// Pixels between two parts and above them.
constexpr int kPartGap = 2;
constexpr int kTopBorder = 2;

struct StatusPart {
  int right = -1;  // client pixels; -1: to the bar's right end
  std::u16string text;
  WORD type = 0;
};

// There is at least one part at all times: the list starts with one and OnSetParts refuses a count
// below 1. OnCreate and OnSetWindowText rely on part 0 for this reason.
struct StatusBarState : ControlState {
  std::vector<StatusPart> parts = std::vector<StatusPart>(1);
};

// An empty part still gets its tab, so positions stay readable: "Ready", "" and "Ln 3" give
// "Ready", two tabs, then "Ln 3".
std::u16string JoinedTexts(const std::vector<StatusPart>& parts) {
  std::u16string line;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) line += u'\t';
    line += parts[i].text;
  }
  return line;
}

template <typename R, typename F>
R WithBar(HWND hwnd, R fallback, F&& action) {
  return WithControl<StatusBarState>(hwnd, fallback, std::forward<F>(action));
}

// Changes the parts under the lock; when `action` reports a change the window text follows and the
// view is told.
template <typename F>
LRESULT Update(HWND hwnd, F&& action) {
  // The action must set this flag itself when it alters a part; otherwise the window text goes
  // stale and the view is not told. The notice waits until WithBar has returned, so it is not sent
  // from inside the locked section.
  bool changed = false;
  const LRESULT result = WithBar(hwnd, LRESULT{FALSE}, [&](WindowData& w, StatusBarState& s) {
    const LRESULT r = action(s, changed);
    if (changed) w.text = JoinedTexts(s.parts);
    return r;
  });
  if (changed) NoticeChanged(hwnd);
  return result;
}

// WPARAM is unsigned, so the upper bound is the only test needed.
bool ValidPart(const StatusBarState& s, WPARAM part) { return part < s.parts.size(); }

// Call only from inside a WithBar action, as it reads window and parts together. In a bar 300 wide
// and 20 high with right edges 100, 200 and -1, the parts span 0 to 100, 102 to 200 and 202 to
// 300, each from y 2 to 20.
RECT PartRectLocked(const WindowData& w, const StatusBarState& s, size_t part) {
  const int width = w.rect.right - w.rect.left;
  const int height = w.rect.bottom - w.rect.top;
  const int left =
      part == 0 ? 0 : std::min(s.parts[part - 1].right < 0 ? width : s.parts[part - 1].right, width) + kPartGap;
  const int edge = s.parts[part].right < 0 ? width : std::min(s.parts[part].right, width);
  // Clamping keeps the rectangle inside the bar and never inverted. If that bar shrinks to width
  // 101, part 1 would start at 102; it becomes 101 to 101, an empty rectangle.
  return RECT{std::min(left, width), std::min(kTopBorder, height), std::max(std::min(left, width), edge), height};
}

// Length in the low word, type in the high word. The cap matters because a length of 65536 cut to
// a WORD would read as 0.
LRESULT TextResult(const StatusPart& part) {
  return MAKELONG(static_cast<WORD>(std::min<size_t>(part.text.size(), 0xFFFF)), part.type);
}

// Along the parent's bottom edge, across its client width.
void PlaceAtParentBottom(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  RECT client{};
  // Without a parent or its client size the bar stays where it is.
  if (!parent || !GetClientRect(parent, &client)) return;
  MoveWindow(hwnd, 0, client.bottom - kStatusBarHeight, client.right, kStatusBarHeight, TRUE);
}

LRESULT OnCreate(HWND hwnd, WPARAM, LPARAM lParam) {
  const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
  WithWindow(hwnd, [&](WindowData& w) {
    auto state = std::make_unique<StatusBarState>();
    // The creation text becomes the text of part 0, and the window text is then derived from the
    // parts, so both agree from the start.
    state->parts[0].text = TextOf(cs ? cs->lpszName : nullptr);
    w.text = JoinedTexts(state->parts);
    w.control = std::move(state);
  });
  return TRUE;
}

// The size a parent or a caller gives is not kept: the bar always takes its own place.
LRESULT OnSize(HWND hwnd, WPARAM, LPARAM) {
  PlaceAtParentBottom(hwnd);
  return 0;
}

LRESULT OnSetParts(HWND hwnd, WPARAM count, LPARAM lParam) {
  const auto* rights = reinterpret_cast<const int*>(lParam);
  // Checked before the vector is sized from count, so an absurd count allocates nothing and the
  // present parts stay as they are.
  if (count < 1 || count > static_cast<WPARAM>(kStatusBarMaxParts) || rights == nullptr) return FALSE;
  return Update(hwnd, [&](StatusBarState& s, bool& changed) {
    std::vector<StatusPart> parts(count);
    for (size_t i = 0; i < count; ++i) {
      // Parts that remain keep their text and type and only get a new right edge. Added parts
      // start empty, and parts beyond the new count lose their text.
      if (i < s.parts.size()) parts[i] = s.parts[i];
      parts[i].right = rights[i];
      // The index test must stand before the comparison, as it stops the read of s.parts[i] for
      // parts that did not exist before.
      changed = changed || i >= s.parts.size() || s.parts[i].right != rights[i];
    }
    // Catches a shrinking list, which the loop cannot see: going from edges 100, 200, -1 to 100,
    // 200 finds every compared edge equal, yet a part is gone and the window text needs one tab
    // fewer.
    changed = changed || parts.size() != s.parts.size();
    s.parts = std::move(parts);
    return LRESULT{TRUE};
  });
}

LRESULT OnGetParts(HWND hwnd, WPARAM size, LPARAM lParam) {
  auto* rights = reinterpret_cast<int*>(lParam);
  return WithBar(hwnd, LRESULT{0}, [&](WindowData&, StatusBarState& s) {
    if (rights) {
      // Writes no more than size edges, while the result is the full number of parts. A caller can
      // pass a null array first to learn how much room it needs.
      for (size_t i = 0; i < std::min<size_t>(size, s.parts.size()); ++i) rights[i] = s.parts[i].right;
    }
    return static_cast<LRESULT>(s.parts.size());
  });
}

LRESULT OnGetRect(HWND hwnd, WPARAM part, LPARAM lParam) {
  auto* rect = reinterpret_cast<RECT*>(lParam);
  if (!rect) return FALSE;
  return WithBar(hwnd, LRESULT{FALSE}, [&](WindowData& w, StatusBarState& s) {
    // For an invalid part the caller's rectangle is left untouched.
    if (!ValidPart(s, part)) return LRESULT{FALSE};
    *rect = PartRectLocked(w, s, part);
    return LRESULT{TRUE};
  });
}

// The platform's simple-mode index (255) names no part here.
LRESULT SetPartText(HWND hwnd, WPARAM part, WORD type, LPCWSTR text) {
  return Update(hwnd, [&](StatusBarState& s, bool& changed) {
    if (!ValidPart(s, part)) return LRESULT{FALSE};
    StatusPart& p = s.parts[part];
    std::u16string fresh = TextOf(text);
    // Compared before the move below empties fresh. Setting the same text and type again succeeds
    // without a notice, while a change of type alone does count.
    changed = p.text != fresh || p.type != type;
    p.text = std::move(fresh);
    p.type = type;
    return LRESULT{TRUE};
  });
}

LRESULT OnSetText(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // The low byte is the part and the next byte the type, which stays in its high position: 0x0201
  // means part 1 with type 0x0200.
  return SetPartText(hwnd, LOBYTE(wParam), static_cast<WORD>(HIBYTE(wParam) << 8), reinterpret_cast<LPCWSTR>(lParam));
}

LRESULT OnSetWindowText(HWND hwnd, WPARAM, LPARAM lParam) {
  // WM_SETTEXT replaces part 0 alone and resets its type to 0. The other parts keep their texts,
  // so the window text read back may be longer than the one set.
  return SetPartText(hwnd, 0, 0, reinterpret_cast<LPCWSTR>(lParam));
}

LRESULT OnGetTextLength(HWND hwnd, WPARAM part, LPARAM) {
  return WithBar(hwnd, LRESULT{0}, [&](WindowData&, StatusBarState& s) {
    return ValidPart(s, part) ? TextResult(s.parts[part]) : LRESULT{0};
  });
}

// The message carries no buffer size, so the caller must have room for the text and its
// terminator; SB_GETTEXTLENGTHW gives the length without the terminator. A null buffer yields
// length and type only.
LRESULT OnGetText(HWND hwnd, WPARAM part, LPARAM lParam) {
  auto* buffer = reinterpret_cast<LPWSTR>(lParam);
  return WithBar(hwnd, LRESULT{0}, [&](WindowData&, StatusBarState& s) {
    if (!ValidPart(s, part)) return LRESULT{0};
    const StatusPart& p = s.parts[part];
    if (buffer) {
      std::memcpy(buffer, p.text.data(), p.text.size() * sizeof(WCHAR));
      buffer[p.text.size()] = 0;
    }
    return TextResult(p);
  });
}

// WM_SETTEXT must keep its row here: the window text is derived from the parts, and writing it
// directly would let the two drift apart.
constexpr MessageHandler kStatusBarMessages[] = {
    {WM_NCCREATE, OnCreate},       {WM_SIZE, OnSize},
    {WM_SETTEXT, OnSetWindowText}, {SB_SETPARTS, OnSetParts},
    {SB_GETPARTS, OnGetParts},     {SB_GETRECT, OnGetRect},
    {SB_SETTEXTW, OnSetText},      {SB_GETTEXTLENGTHW, OnGetTextLength},
    {SB_GETTEXTW, OnGetText},
};

}  // namespace

namespace ombrix::ui::detail {

LRESULT StatusBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return HandleByTable(kStatusBarMessages, hwnd, msg, wParam, lParam);
}

}  // namespace ombrix::ui::detail

HWND CreateStatusWindowW(LONG style, LPCWSTR text, HWND parent, UINT id) {
  // Position and size are zero because OnSize puts the bar along the parent's bottom edge. The id
  // travels in the menu argument, which holds the control id for a child window; the style is
  // passed on unchanged, so WS_CHILD has to come from the caller.
  return CreateWindowExW(0, STATUSCLASSNAMEW, text, static_cast<DWORD>(style), 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
}
