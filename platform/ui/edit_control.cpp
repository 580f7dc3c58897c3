// "EDIT": a single-line text field kept in the window text, with a caret/selection and a limit.
// Every change of the text, by typing or WM_SETTEXT, notifies EN_UPDATE then EN_CHANGE; typing
// beyond the limit notifies EN_MAXTEXT and changes nothing.
#include <algorithm>
#include <string>

#include "platform/ui/builtin_procs.h"
#include "platform/ui/controls.h"
#include "platform/ui/message.h"
#include "platform/ui/view_notices.h"
#include "platform/ui/window.h"
#include "platform/ui/window_table.h"

using namespace ombrix::ui::detail;

namespace {

// Stands in for an EM_LIMITTEXT of 0, which lifts the limit instead of making a field that takes
// nothing.
constexpr size_t kNoLimit = 0x7FFFFFFE;

struct EditState : ControlState {
  size_t limit = kDefaultEditLimit;
  // The two ends are unordered: EM_SETSEL may leave selStart above selEnd, so code that needs a
  // range takes the min and max.
  size_t selStart = 0;  // the caret is at selEnd
  size_t selEnd = 0;
  bool modified = false;
};

// Carries the outcome of an edit out of the WithWindow callback, so that Report can send notices
// afterwards.
enum class Edit { Changed, Full, Refused, Unchanged };

// Applies to typed characters only. ES_NUMBER lets through just the ASCII digits, so a minus sign
// or a decimal point is refused.
bool Accepts(DWORD style, WCHAR ch) {
  if (style & ES_READONLY) return false;
  if ((style & ES_NUMBER) && (ch < u'0' || ch > u'9')) return false;
  return true;
}

// Converts only ASCII letters, whose two cases lie 32 apart: 'a' (97) becomes 'A' (65). Accented
// letters pass through unchanged.
WCHAR Cased(DWORD style, WCHAR ch) {
  if ((style & ES_UPPERCASE) && ch >= u'a' && ch <= u'z') return static_cast<WCHAR>(ch - 32);
  if ((style & ES_LOWERCASE) && ch >= u'A' && ch <= u'Z') return static_cast<WCHAR>(ch + 32);
  return ch;
}

// Who changes the text: typing is held to the text limit, the program (EM_REPLACESEL) is not.
enum class ChangedBy { User, Program };

// Replaces the selection with `insert` under the lock.
Edit ReplaceSelectionLocked(WindowData& w, EditState& s, std::u16string_view insert, ChangedBy by) {
  // Orders the ends and clamps them to the text. With 5 characters, selStart 7 and selEnd 2, the
  // range becomes 2 to 5.
  const size_t from = std::min({s.selStart, s.selEnd, w.text.size()});
  const size_t to = std::min(std::max(s.selStart, s.selEnd), w.text.size());
  // The limit is tested on the resulting length: with limit 10, 10 characters and 3 of them
  // selected, typing one gives 10 - 3 + 1 = 8 and is accepted. An empty insert is exempt, so text
  // the program made longer than the limit can still be deleted.
  if (by == ChangedBy::User && !insert.empty() && w.text.size() - (to - from) + insert.size() > s.limit) return Edit::Full;
  // Backspace at the start and Delete at the end arrive here; they must neither set `modified` nor
  // cause a notice.
  if (from == to && insert.empty()) return Edit::Unchanged;
  w.text.replace(from, to - from, insert);
  s.selStart = s.selEnd = from + insert.size();
  s.modified = true;
  return Edit::Changed;
}

// Called after the WithWindow callback has returned, so a parent that reads the field in answer
// finds the finished edit.
void NotifyChange(HWND hwnd) {
  NoticeChanged(hwnd);
  NotifyParent(hwnd, EN_UPDATE);
  NotifyParent(hwnd, EN_CHANGE);
}

// Refused and Unchanged send nothing, so a key typed into a read-only field stays silent.
void Report(HWND hwnd, Edit result) {
  if (result == Edit::Changed) NotifyChange(hwnd);
  if (result == Edit::Full) NotifyParent(hwnd, EN_MAXTEXT);
}

// Filters, converts and inserts one character in a single WithWindow call, so style, selection and
// text are read and changed together.
Edit TypeCharacter(HWND hwnd, WCHAR ch) {
  return WithWindow(hwnd, [&](WindowData& w) {
    auto* s = ControlLocked<EditState>(w);
    if (!s) return Edit::Refused;
    if (ch == 8) {  // backspace: the selection, or the character before the caret
      if (w.style & ES_READONLY) return Edit::Refused;
      // With no selection, the character before the caret is selected first: a caret at 3 becomes
      // the range 2 to 3, and the shared replace removes it and leaves the caret at 2.
      if (s->selStart == s->selEnd && s->selEnd > 0) s->selStart = s->selEnd - 1;
      return ReplaceSelectionLocked(w, *s, u"", ChangedBy::User);
    }
    // Codes below 32, such as Tab (9) and Enter (13), never become text; backspace was handled
    // above.
    if (ch < 32 || !Accepts(w.style, ch)) return Edit::Refused;
    const WCHAR c = Cased(w.style, ch);
    return ReplaceSelectionLocked(w, *s, std::u16string_view(&c, 1), ChangedBy::User);
  }).value_or(Edit::Refused);
}

// Moving the caret returns Unchanged, as no text changes; only VK_DELETE can return Changed.
Edit KeyDown(HWND hwnd, UINT vk) {
  return WithWindow(hwnd, [&](WindowData& w) {
    auto* s = ControlLocked<EditState>(w);
    if (!s) return Edit::Unchanged;
    const size_t len = w.text.size();
    size_t& caret = s->selEnd;
    switch (vk) {
      case VK_LEFT: caret = caret > 0 ? std::min(caret, len) - 1 : 0; break;
      case VK_RIGHT: caret = std::min(caret + 1, len); break;
      case VK_HOME: caret = 0; break;
      case VK_END: caret = len; break;
      case VK_DELETE:
        if (w.style & ES_READONLY) return Edit::Unchanged;
        // At the end of the text the range stays empty, so the replace below reports Unchanged.
        if (s->selStart == s->selEnd) s->selEnd = std::min(s->selEnd + 1, len);
        return ReplaceSelectionLocked(w, *s, u"", ChangedBy::User);
      default: return Edit::Unchanged;
    }
    // Each move drops the selection: with 2 to 5 selected and the caret at 5, Left puts both ends
    // at 4.
    s->selStart = caret;
    return Edit::Unchanged;
  }).value_or(Edit::Unchanged);
}

// Runs `action` on the window and its edit state. `fallback` is returned both when WithWindow
// gives no result and when the window has no EditState.
template <typename F>
LRESULT WithEdit(HWND hwnd, LRESULT fallback, F&& action) {
  return WithWindow(hwnd, [&](WindowData& w) {
    auto* s = ControlLocked<EditState>(w);
    return s ? action(w, *s) : fallback;
  }).value_or(fallback);
}

}  // namespace

namespace ombrix::ui::detail {

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE:
      WithWindow(hwnd, [](WindowData& w) {
        auto s = std::make_unique<EditState>();
        // Text the window already holds at creation is kept, with the caret behind it.
        s->selStart = s->selEnd = w.text.size();
        w.control = std::move(s);
      });
      return TRUE;
    case WM_SETTEXT: {
      auto* text = reinterpret_cast<LPCWSTR>(lParam);
      WithEdit(hwnd, 0, [&](WindowData& w, EditState& s) {
        // Set as given: neither the limit, the read-only style nor the case styles apply here.
        // Null clears the field.
        w.text = text ? text : u"";
        s.selStart = s.selEnd = w.text.size();  // the caret goes to the end, where typing continues
        s.modified = false;
        return 0;
      });
      // Sent even when the new text equals the old one.
      NotifyChange(hwnd);
      return TRUE;
    }
    case WM_CHAR:
      Report(hwnd, TypeCharacter(hwnd, static_cast<WCHAR>(wParam)));
      return 0;
    case WM_KEYDOWN:
      Report(hwnd, KeyDown(hwnd, static_cast<UINT>(wParam)));
      return 0;
    case WM_SETFOCUS:
      NotifyParent(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      NotifyParent(hwnd, EN_KILLFOCUS);
      return 0;
    case EM_LIMITTEXT:
      return WithEdit(hwnd, 0, [&](WindowData&, EditState& s) {
        // A limit below the current length cuts nothing; it only holds back further typing.
        s.limit = wParam == 0 ? kNoLimit : static_cast<size_t>(wParam);
        return 0;
      });
    case EM_GETLIMITTEXT:
      return WithEdit(hwnd, 0, [](WindowData&, EditState& s) { return static_cast<LRESULT>(s.limit); });
    case EM_GETSEL:
      return WithEdit(hwnd, 0, [&](WindowData&, EditState& s) {
        const DWORD from = static_cast<DWORD>(std::min(s.selStart, s.selEnd));
        const DWORD to = static_cast<DWORD>(std::max(s.selStart, s.selEnd));
        // Either pointer may be null, for a caller that wants one end or just the return value.
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = from;
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = to;
        // The packed result keeps only 16 bits of each end: 70000 comes back as 4464. For longer
        // texts the full values are those written through the pointers.
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(from), static_cast<WORD>(to)));
      });
    case EM_SETSEL:
      return WithEdit(hwnd, 0, [&](WindowData& w, EditState& s) {
        const auto start = static_cast<LONG>(wParam);
        const auto end = static_cast<LONG>(lParam);
        const size_t len = w.text.size();
        // A start of -1 keeps the caret where it is and ignores `end`.
        if (start == -1) {
          s.selStart = s.selEnd;  // remove the selection
        } else {
          s.selStart = std::min(static_cast<size_t>(std::max(start, 0)), len);
          // An end of -1 means the end of the text, so (0, -1) selects everything. Other negative
          // values count as 0 and large ones stop at the length: (1, 99) on 5 characters selects 1
          // to 5.
          s.selEnd = end == -1 ? len : std::min(static_cast<size_t>(std::max(end, 0)), len);
        }
        return 0;
      });
    case EM_REPLACESEL: {
      auto* text = reinterpret_cast<LPCWSTR>(lParam);
      // WithEdit hands back an LRESULT, so the Edit value travels through it as a number and is
      // cast back. The read-only style is not checked on this path, and an empty text deletes the
      // selection.
      Edit r = static_cast<Edit>(WithEdit(hwnd, static_cast<LRESULT>(Edit::Refused), [&](WindowData& w, EditState& s) {
        return static_cast<LRESULT>(ReplaceSelectionLocked(w, s, text ? text : u"", ChangedBy::Program));
      }));
      Report(hwnd, r);
      return 0;
    }
    case EM_GETMODIFY:
      return WithEdit(hwnd, 0, [](WindowData&, EditState& s) { return static_cast<LRESULT>(s.modified); });
    case EM_SETMODIFY:
      return WithEdit(hwnd, 0, [&](WindowData&, EditState& s) {
        s.modified = wParam != 0;
        return 0;
      });
    case EM_SETREADONLY: {
      // Read-only lives in the window style, not in EditState; Accepts and the delete keys read it
      // there at the next key.
      const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
      SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(wParam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
      return TRUE;
    }
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace ombrix::ui::detail
