// "EDIT": a single-line text field kept in the window text, with a selection and a limit.
// Every change of the text, by typing, pasting or WM_SETTEXT, notifies EN_UPDATE then EN_CHANGE;
// typing beyond the limit notifies EN_MAXTEXT and changes nothing, a paste beyond it keeps what
// fits and notifies EN_MAXTEXT. Caret keys move the caret and with Shift extend the selection;
// what a user selects becomes the primary selection. The clipboard is reached outside the window
// table's lock, as it may wait for another program.
#include <algorithm>
#include <string>
#include <utility>

#include "platform/ui/builtin_procs.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_selection.h"
#include "platform/ui/message.h"
#include "platform/ui/procedure_table.h"
#include "platform/ui/view_notices.h"
#include "platform/ui/window.h"
#include "platform/ui/window_table.h"

using namespace ombrix::ui::detail;
using ombrix::ui::Board;
using ombrix::ui::CurrentClipboard;

namespace {

struct EditState : ControlState {
  size_t limit = kDefaultEditLimit;
  EditSelection selection;
  bool modified = false;
  bool dragging = false;  // the left button went down in the text and is still held
};

// What an operation did, for the notifications sent after the lock is released.
enum class Edit { Changed, ChangedToTheLimit, Full, Moved, Refused, Unchanged };

template <typename R, typename F>
R WithEdit(HWND hwnd, R fallback, F&& action) {
  return WithControl<EditState>(hwnd, fallback, std::forward<F>(action));
}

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

// How the limit holds a replacement: a typed character fits whole or not at all, a paste keeps
// what fits, the program's EM_REPLACESEL is not held to it.
enum class Fit { Whole, AsMuchAsFits, Unlimited };

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// Replaces the selection with `insert` under the lock; the caret ends after the inserted text.
Edit ReplaceSelectionLocked(WindowData& w, EditState& s, std::u16string_view insert, Fit fit) {
  const EditSelection sel = s.selection.Clamped(w.text.size());
  const size_t kept = w.text.size() - (sel.To() - sel.From());
  bool cut = false;
  if (fit != Fit::Unlimited && insert.size() > (s.limit > kept ? s.limit - kept : 0)) {
    if (fit == Fit::Whole) return Edit::Full;
    insert = insert.substr(0, s.limit > kept ? s.limit - kept : 0);
    if (!insert.empty() && IsHighSurrogate(insert.back())) insert.remove_suffix(1);  // never half a pair
    cut = true;
  }
  if (sel.Empty() && insert.empty()) return cut ? Edit::Full : Edit::Unchanged;
  w.text.replace(sel.From(), sel.To() - sel.From(), insert);
  const size_t caret = sel.From() + insert.size();
  s.selection = {caret, caret};
  s.modified = true;
  return cut ? Edit::ChangedToTheLimit : Edit::Changed;
}

Edit SelectLocked(EditState& s, EditSelection selection) {
  if (s.selection == selection) return Edit::Unchanged;
  s.selection = selection;
  return Edit::Moved;
}

// Called after the WithWindow callback has returned, so a parent that reads the field in answer
// finds the finished edit.
void NotifyChange(HWND hwnd) {
  NoticeChanged(hwnd);
  NotifyParent(hwnd, EN_UPDATE);
  NotifyParent(hwnd, EN_CHANGE);
}

void Report(HWND hwnd, Edit result) {
  if (result == Edit::Changed || result == Edit::ChangedToTheLimit) NotifyChange(hwnd);
  if (result == Edit::Moved) NoticeChanged(hwnd);
  if (result == Edit::Full || result == Edit::ChangedToTheLimit) NotifyParent(hwnd, EN_MAXTEXT);
}

// The selected text; a password field gives none away.
std::u16string SelectedText(HWND hwnd) {
  return WithEdit(hwnd, std::u16string(), [](WindowData& w, EditState& s) {
    if (w.style & ES_PASSWORD) return std::u16string();
    const EditSelection sel = s.selection.Clamped(w.text.size());
    return w.text.substr(sel.From(), sel.To() - sel.From());
  });
}

// What a user has just selected becomes the primary selection, as X desktops have it.
void OfferSelection(HWND hwnd) {
  const std::u16string selected = SelectedText(hwnd);
  if (!selected.empty()) CurrentClipboard().Put(Board::Primary, selected);
}

Edit PasteText(HWND hwnd, std::u16string_view pasted) {
  return WithEdit(hwnd, Edit::Refused, [&](WindowData& w, EditState& s) {
    if (w.style & ES_READONLY) return Edit::Refused;
    std::u16string text(w.style & ES_MULTILINE ? pasted : FirstLine(pasted));
    for (char16_t& c : text) {
      if (!Accepts(w.style, c)) return Edit::Refused;  // as the same characters typed would be
      c = Cased(w.style, c);
    }
    return ReplaceSelectionLocked(w, s, text, Fit::AsMuchAsFits);
  });
}

void Paste(HWND hwnd, Board board) {
  const std::u16string pasted = CurrentClipboard().Get(board);
  if (!pasted.empty()) Report(hwnd, PasteText(hwnd, pasted));
}

Edit ClearSelection(HWND hwnd) {
  return WithEdit(hwnd, Edit::Refused, [](WindowData& w, EditState& s) {
    if (w.style & ES_READONLY) return Edit::Refused;
    return ReplaceSelectionLocked(w, s, u"", Fit::Whole);
  });
}

Edit SelectAll(HWND hwnd) {
  return WithEdit(hwnd, Edit::Unchanged, [](WindowData& w, EditState& s) {
    return SelectLocked(s, {0, w.text.size()});
  });
}

// Backspace deletes the selection, or the character before the caret.
Edit Backspace(HWND hwnd) {
  return WithEdit(hwnd, Edit::Refused, [](WindowData& w, EditState& s) {
    if (w.style & ES_READONLY) return Edit::Refused;
    s.selection = s.selection.Clamped(w.text.size());
    if (s.selection.Empty() && s.selection.caret > 0) s.selection.anchor = s.selection.caret - 1;
    return ReplaceSelectionLocked(w, s, u"", Fit::Whole);
  });
}

// Delete deletes the selection, or the character after the caret.
Edit DeleteForward(HWND hwnd) {
  return WithEdit(hwnd, Edit::Refused, [](WindowData& w, EditState& s) {
    if (w.style & ES_READONLY) return Edit::Refused;
    s.selection = s.selection.Clamped(w.text.size());
    if (s.selection.Empty()) s.selection.caret = std::min(s.selection.caret + 1, w.text.size());
    return ReplaceSelectionLocked(w, s, u"", Fit::Whole);
  });
}

Edit TypeCharacter(HWND hwnd, WCHAR ch) {
  return WithEdit(hwnd, Edit::Refused, [&](WindowData& w, EditState& s) {
    if (ch < 32 || !Accepts(w.style, ch)) return Edit::Refused;
    const WCHAR c = Cased(w.style, ch);
    return ReplaceSelectionLocked(w, s, std::u16string_view(&c, 1), Fit::Whole);
  });
}

Edit MoveCaret(HWND hwnd, CaretStep step, Extend extend) {
  return WithEdit(hwnd, Edit::Unchanged, [&](WindowData& w, EditState& s) {
    return SelectLocked(s, StepCaret(w.text, s.selection, step, extend));
  });
}

bool Held(UINT vk) { return (GetKeyState(static_cast<int>(vk)) & 0x8000) != 0; }

// Control characters that TranslateMessage makes of Ctrl with a letter.
constexpr WCHAR kCtrlA = 0x01;
constexpr WCHAR kCtrlC = 0x03;
constexpr WCHAR kCtrlV = 0x16;
constexpr WCHAR kCtrlX = 0x18;

// The handlers of the procedure's table.

LRESULT OnCreate(HWND hwnd, WPARAM, LPARAM) {
  WithWindow(hwnd, [](WindowData& w) {
    auto s = std::make_unique<EditState>();
    s->selection = {w.text.size(), w.text.size()};
    w.control = std::move(s);
  });
  return TRUE;
}

LRESULT OnSetText(HWND hwnd, WPARAM, LPARAM lParam) {
  auto* text = reinterpret_cast<LPCWSTR>(lParam);
  WithEdit(hwnd, 0, [&](WindowData& w, EditState& s) {
    w.text = TextOf(text);
    s.selection = {w.text.size(), w.text.size()};  // the caret goes to the end, where typing continues
    s.modified = false;
    return 0;
  });
  NotifyChange(hwnd);
  return TRUE;
}

LRESULT OnChar(HWND hwnd, WPARAM wParam, LPARAM) {
  const auto ch = static_cast<WCHAR>(wParam);
  switch (ch) {
    case 8:
      Report(hwnd, Backspace(hwnd));
      break;
    case kCtrlA:
      Report(hwnd, SelectAll(hwnd));
      OfferSelection(hwnd);
      break;
    case kCtrlC:
      SendMessageW(hwnd, WM_COPY, 0, 0);
      break;
    case kCtrlV:
      SendMessageW(hwnd, WM_PASTE, 0, 0);
      break;
    case kCtrlX:
      SendMessageW(hwnd, WM_CUT, 0, 0);
      break;
    default:
      Report(hwnd, TypeCharacter(hwnd, ch));
      break;
  }
  return 0;
}

struct CaretKey {
  UINT vk;
  CaretStep step;
  CaretStep withControl;
};
constexpr CaretKey kCaretKeys[] = {
    {VK_LEFT, CaretStep::Left, CaretStep::WordLeft},
    {VK_RIGHT, CaretStep::Right, CaretStep::WordRight},
    {VK_HOME, CaretStep::Home, CaretStep::Home},
    {VK_END, CaretStep::End, CaretStep::End},
};

LRESULT OnKeyDown(HWND hwnd, WPARAM wParam, LPARAM) {
  const auto vk = static_cast<UINT>(wParam);
  const bool shift = Held(VK_SHIFT);
  const bool control = Held(VK_CONTROL);
  for (const CaretKey& key : kCaretKeys) {
    if (key.vk != vk) continue;
    const Edit moved = MoveCaret(hwnd, control ? key.withControl : key.step, shift ? Extend::Yes : Extend::No);
    Report(hwnd, moved);
    if (shift && moved == Edit::Moved) OfferSelection(hwnd);
    return 0;
  }
  if (vk == VK_DELETE) {
    if (shift) return SendMessageW(hwnd, WM_CUT, 0, 0);
    Report(hwnd, DeleteForward(hwnd));
  }
  if (vk == VK_INSERT && control) SendMessageW(hwnd, WM_COPY, 0, 0);
  if (vk == VK_INSERT && shift && !control) SendMessageW(hwnd, WM_PASTE, 0, 0);
  return 0;
}

LRESULT OnCopy(HWND hwnd, WPARAM, LPARAM) {
  const std::u16string selected = SelectedText(hwnd);
  if (!selected.empty()) CurrentClipboard().Put(Board::Clipboard, selected);
  return 0;
}

LRESULT OnCut(HWND hwnd, WPARAM, LPARAM) {
  if (GetWindowLongW(hwnd, GWL_STYLE) & ES_READONLY) return 0;  // a cut that cannot delete copies nothing either
  OnCopy(hwnd, 0, 0);
  Report(hwnd, ClearSelection(hwnd));
  return 0;
}

LRESULT OnPaste(HWND hwnd, WPARAM, LPARAM) {
  Paste(hwnd, Board::Clipboard);
  return 0;
}

LRESULT OnClear(HWND hwnd, WPARAM, LPARAM) {
  Report(hwnd, ClearSelection(hwnd));
  return 0;
}

LRESULT OnGetDlgCode(HWND, WPARAM, LPARAM) { return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL; }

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
    const auto from = static_cast<DWORD>(s.selection.From());
    const auto to = static_cast<DWORD>(s.selection.To());
    if (wParam) *reinterpret_cast<DWORD*>(wParam) = from;
    if (lParam) *reinterpret_cast<DWORD*>(lParam) = to;
    return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(from), static_cast<WORD>(to)));
  });
}

LRESULT OnGetCaretIndex(HWND hwnd, WPARAM, LPARAM) {
  return WithEdit(hwnd, LRESULT{0}, [](WindowData&, EditState& s) { return static_cast<LRESULT>(s.selection.caret); });
}

// A start of -1 removes the selection; an end of -1 is the end of the text; both are clamped.
// The start is the anchor and the end the caret, so a backward selection keeps its caret first.
LRESULT OnSetSel(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  Report(hwnd, WithEdit(hwnd, Edit::Unchanged, [&](WindowData& w, EditState& s) {
           const auto start = static_cast<LONG>(wParam);
           const auto end = static_cast<LONG>(lParam);
           const size_t len = w.text.size();
           if (start == -1) return SelectLocked(s, {s.selection.caret, s.selection.caret});
           const size_t anchor = std::min(static_cast<size_t>(std::max(start, 0)), len);
           const size_t caret = end == -1 ? len : std::min(static_cast<size_t>(std::max(end, 0)), len);
           return SelectLocked(s, {anchor, caret});
         }));
  return 0;
}

LRESULT OnReplaceSel(HWND hwnd, WPARAM, LPARAM lParam) {
  auto* text = reinterpret_cast<LPCWSTR>(lParam);
  Report(hwnd, WithEdit(hwnd, Edit::Refused, [&](WindowData& w, EditState& s) {
           return ReplaceSelectionLocked(w, s, text ? text : u"", Fit::Unlimited);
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
    {WM_GETDLGCODE, OnGetDlgCode},
    {WM_CUT, OnCut},
    {WM_COPY, OnCopy},
    {WM_PASTE, OnPaste},
    {WM_CLEAR, OnClear},
    {EM_LIMITTEXT, OnLimitText},
    {EM_GETLIMITTEXT, OnGetLimitText},
    {EM_GETSEL, OnGetSel},
    {EM_SETSEL, OnSetSel},
    {EM_GETCARETINDEX, OnGetCaretIndex},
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

bool EditPointer(HWND edit, EditPointerGesture gesture, size_t position) {
  if (KindOf(edit) != ControlKind::Edit) return false;
  if (gesture != EditPointerGesture::Move && gesture != EditPointerGesture::Release) SetFocus(edit);
  const Edit moved = WithEdit(edit, Edit::Refused, [&](WindowData& w, EditState& s) {
    const size_t at = std::min(position, w.text.size());
    switch (gesture) {
      case EditPointerGesture::Press:
      case EditPointerGesture::MiddlePress:
        s.dragging = gesture == EditPointerGesture::Press;
        return SelectLocked(s, {at, at});
      case EditPointerGesture::ShiftPress:
        s.dragging = true;
        return SelectLocked(s, {s.selection.Clamped(w.text.size()).anchor, at});
      case EditPointerGesture::Move:
        return s.dragging ? SelectLocked(s, {s.selection.anchor, at}) : Edit::Unchanged;
      case EditPointerGesture::Release:
        s.dragging = false;
        return Edit::Unchanged;
      case EditPointerGesture::DoublePress:
        s.dragging = false;
        return SelectLocked(s, WordAt(w.text, at));
    }
    return Edit::Unchanged;
  });
  if (moved == Edit::Refused) return false;
  Report(edit, moved);
  switch (gesture) {
    case EditPointerGesture::Release:
    case EditPointerGesture::DoublePress:
      OfferSelection(edit);
      break;
    case EditPointerGesture::MiddlePress:
      Paste(edit, Board::Primary);
      break;
    default:
      break;
  }
  return true;
}

}  // namespace ombrix::ui::detail
