// "EDIT": a single-line text field kept in the window text, with a caret/selection and a limit.
// Every change of the text, by typing or WM_SETTEXT, notifies EN_UPDATE then EN_CHANGE; typing
// beyond the limit notifies EN_MAXTEXT and changes nothing.
#include <algorithm>
#include <string>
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

struct EditState : ControlState {
  size_t limit = kDefaultEditLimit;
  size_t selStart = 0;  // the caret is at selEnd
  size_t selEnd = 0;
  bool modified = false;
};

enum class Edit { Changed, Full, Refused, Unchanged };

template <typename R, typename F>
R WithEdit(HWND hwnd, R fallback, F&& action) {
  return WithControl<EditState>(hwnd, fallback, std::forward<F>(action));
}

bool Accepts(DWORD style, WCHAR ch) {
  if (style & ES_READONLY) return false;
  if ((style & ES_NUMBER) && (ch < u'0' || ch > u'9')) return false;
  return true;
}

WCHAR Cased(DWORD style, WCHAR ch) {
  if ((style & ES_UPPERCASE) && ch >= u'a' && ch <= u'z') return static_cast<WCHAR>(ch - 32);
  if ((style & ES_LOWERCASE) && ch >= u'A' && ch <= u'Z') return static_cast<WCHAR>(ch + 32);
  return ch;
}

// Who changes the text: typing is held to the text limit, the program (EM_REPLACESEL) is not.
enum class ChangedBy { User, Program };

// Replaces the selection with `insert` under the lock.
Edit ReplaceSelectionLocked(WindowData& w, EditState& s, std::u16string_view insert, ChangedBy by) {
  const size_t from = std::min({s.selStart, s.selEnd, w.text.size()});
  const size_t to = std::min(std::max(s.selStart, s.selEnd), w.text.size());
  if (by == ChangedBy::User && !insert.empty() && w.text.size() - (to - from) + insert.size() > s.limit) return Edit::Full;
  if (from == to && insert.empty()) return Edit::Unchanged;
  w.text.replace(from, to - from, insert);
  s.selStart = s.selEnd = from + insert.size();
  s.modified = true;
  return Edit::Changed;
}

void NotifyChange(HWND hwnd) {
  NoticeChanged(hwnd);
  NotifyParent(hwnd, EN_UPDATE);
  NotifyParent(hwnd, EN_CHANGE);
}

void Report(HWND hwnd, Edit result) {
  if (result == Edit::Changed) NotifyChange(hwnd);
  if (result == Edit::Full) NotifyParent(hwnd, EN_MAXTEXT);
}

Edit TypeCharacter(HWND hwnd, WCHAR ch) {
  return WithEdit(hwnd, Edit::Refused, [&](WindowData& w, EditState& s) {
    if (ch == 8) {  // backspace: the selection, or the character before the caret
      if (w.style & ES_READONLY) return Edit::Refused;
      if (s.selStart == s.selEnd && s.selEnd > 0) s.selStart = s.selEnd - 1;
      return ReplaceSelectionLocked(w, s, u"", ChangedBy::User);
    }
    if (ch < 32 || !Accepts(w.style, ch)) return Edit::Refused;
    const WCHAR c = Cased(w.style, ch);
    return ReplaceSelectionLocked(w, s, std::u16string_view(&c, 1), ChangedBy::User);
  });
}

Edit KeyDown(HWND hwnd, UINT vk) {
  return WithEdit(hwnd, Edit::Unchanged, [&](WindowData& w, EditState& s) {
    const size_t len = w.text.size();
    size_t& caret = s.selEnd;
    switch (vk) {
      case VK_LEFT: caret = caret > 0 ? std::min(caret, len) - 1 : 0; break;
      case VK_RIGHT: caret = std::min(caret + 1, len); break;
      case VK_HOME: caret = 0; break;
      case VK_END: caret = len; break;
      case VK_DELETE:
        if (w.style & ES_READONLY) return Edit::Unchanged;
        if (s.selStart == s.selEnd) s.selEnd = std::min(s.selEnd + 1, len);
        return ReplaceSelectionLocked(w, s, u"", ChangedBy::User);
      default: return Edit::Unchanged;
    }
    s.selStart = caret;
    return Edit::Unchanged;
  });
}

// The handlers of the procedure's table.

LRESULT OnCreate(HWND hwnd, WPARAM, LPARAM) {
  WithWindow(hwnd, [](WindowData& w) {
    auto s = std::make_unique<EditState>();
    s->selStart = s->selEnd = w.text.size();
    w.control = std::move(s);
  });
  return TRUE;
}

LRESULT OnSetText(HWND hwnd, WPARAM, LPARAM lParam) {
  auto* text = reinterpret_cast<LPCWSTR>(lParam);
  WithEdit(hwnd, 0, [&](WindowData& w, EditState& s) {
    w.text = TextOf(text);
    s.selStart = s.selEnd = w.text.size();  // the caret goes to the end, where typing continues
    s.modified = false;
    return 0;
  });
  NotifyChange(hwnd);
  return TRUE;
}

LRESULT OnChar(HWND hwnd, WPARAM wParam, LPARAM) {
  Report(hwnd, TypeCharacter(hwnd, static_cast<WCHAR>(wParam)));
  return 0;
}

LRESULT OnKeyDown(HWND hwnd, WPARAM wParam, LPARAM) {
  Report(hwnd, KeyDown(hwnd, static_cast<UINT>(wParam)));
  return 0;
}

LRESULT OnLimitText(HWND hwnd, WPARAM wParam, LPARAM) {
  return WithEdit(hwnd, LRESULT{0}, [&](WindowData&, EditState& s) {
    s.limit = TextLimit(wParam);
    return LRESULT{0};
  });
}

LRESULT OnGetLimitText(HWND hwnd, WPARAM, LPARAM) {
  return WithEdit(hwnd, LRESULT{0}, [](WindowData&, EditState& s) { return static_cast<LRESULT>(s.limit); });
}

// The ends in order, in the out-parameters (when given) and packed in the result.
LRESULT OnGetSel(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  return WithEdit(hwnd, LRESULT{0}, [&](WindowData&, EditState& s) {
    const DWORD from = static_cast<DWORD>(std::min(s.selStart, s.selEnd));
    const DWORD to = static_cast<DWORD>(std::max(s.selStart, s.selEnd));
    if (wParam) *reinterpret_cast<DWORD*>(wParam) = from;
    if (lParam) *reinterpret_cast<DWORD*>(lParam) = to;
    return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(from), static_cast<WORD>(to)));
  });
}

// A start of -1 removes the selection; an end of -1 is the end of the text; both are clamped.
LRESULT OnSetSel(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  return WithEdit(hwnd, LRESULT{0}, [&](WindowData& w, EditState& s) {
    const auto start = static_cast<LONG>(wParam);
    const auto end = static_cast<LONG>(lParam);
    const size_t len = w.text.size();
    if (start == -1) {
      s.selStart = s.selEnd;  // remove the selection
    } else {
      s.selStart = std::min(static_cast<size_t>(std::max(start, 0)), len);
      s.selEnd = end == -1 ? len : std::min(static_cast<size_t>(std::max(end, 0)), len);
    }
    return LRESULT{0};
  });
}

LRESULT OnReplaceSel(HWND hwnd, WPARAM, LPARAM lParam) {
  auto* text = reinterpret_cast<LPCWSTR>(lParam);
  Report(hwnd, WithEdit(hwnd, Edit::Refused, [&](WindowData& w, EditState& s) {
           return ReplaceSelectionLocked(w, s, text ? text : u"", ChangedBy::Program);
         }));
  return 0;
}

LRESULT OnGetModify(HWND hwnd, WPARAM, LPARAM) {
  return WithEdit(hwnd, LRESULT{0}, [](WindowData&, EditState& s) { return static_cast<LRESULT>(s.modified); });
}

LRESULT OnSetModify(HWND hwnd, WPARAM wParam, LPARAM) {
  return WithEdit(hwnd, LRESULT{0}, [&](WindowData&, EditState& s) {
    s.modified = wParam != 0;
    return LRESULT{0};
  });
}

LRESULT OnSetReadOnly(HWND hwnd, WPARAM wParam, LPARAM) {
  const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(wParam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
  return TRUE;
}

constexpr MessageHandler kEditMessages[] = {
    {WM_NCCREATE, OnCreate},
    {WM_SETTEXT, OnSetText},
    {WM_CHAR, OnChar},
    {WM_KEYDOWN, OnKeyDown},
    {WM_SETFOCUS, NotifyParentOnly<EN_SETFOCUS>},
    {WM_KILLFOCUS, NotifyParentOnly<EN_KILLFOCUS>},
    {EM_LIMITTEXT, OnLimitText},
    {EM_GETLIMITTEXT, OnGetLimitText},
    {EM_GETSEL, OnGetSel},
    {EM_SETSEL, OnSetSel},
    {EM_REPLACESEL, OnReplaceSel},
    {EM_GETMODIFY, OnGetModify},
    {EM_SETMODIFY, OnSetModify},
    {EM_SETREADONLY, OnSetReadOnly},
};

}  // namespace

namespace ombrix::ui::detail {

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return HandleByTable(kEditMessages, hwnd, msg, wParam, lParam);
}

}  // namespace ombrix::ui::detail
