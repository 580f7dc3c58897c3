// "COMBOBOX": a list of strings with item data, a current selection and a drop-down list.
// CBS_DROPDOWN keeps an edit field in the window text (typing notifies CBN_EDITUPDATE and
// CBN_EDITCHANGE); CBS_DROPDOWNLIST shows the selected item's text. CBN_SELCHANGE follows a user's
// choice only (list click, arrow keys, typing in a drop-down list), never CB_SETCURSEL.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/builtin_procs.h"
#include "platform/ui/controls.h"
#include "platform/ui/message.h"
#include "platform/ui/view_notices.h"
#include "platform/ui/window.h"
#include "platform/ui/window_table.h"

using namespace ombrix::ui::detail;

namespace {

struct Item {
  std::u16string text;
  LONG_PTR data = 0;
};

// Invariant: selection is -1 or a valid index into items. Code that adds or removes items must
// shift or clear it in the same callback, since the arrow keys and typed letters count from it.
struct ComboState : ControlState {
  std::vector<Item> items;
  int selection = -1;
  bool dropped = false;
  int itemHeight = kDefaultComboItemHeight;
  int fieldHeight = kDefaultComboItemHeight + 2;
  size_t editLimit = 0x7FFFFFFE;
};

// Folds ASCII letters only ('a', 97, becomes 'A', 65); other characters, accented letters
// included, compare by code unit.
char16_t Fold(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

// Case-insensitive order, as the sorted list and the searches use.
int Compare(std::u16string_view a, std::u16string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const char16_t x = Fold(a[i]), y = Fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // The texts agree up to the shorter length, so the shorter one sorts first: "ab" comes before
  // "ABC".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool HasPrefix(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && Compare(text.substr(0, prefix.size()), prefix) == 0;
}

// The low two style bits hold the combo box type as a number, so they are compared as a whole, not
// tested as flags.
bool IsDropDownList(const WindowData& w) { return (w.style & 3) == CBS_DROPDOWNLIST; }

// Searches after `start` (-1: from the top), wrapping around, for an item that matches.
template <typename Match>
LRESULT FindLocked(const ComboState& s, WPARAM start, Match match) {
  const int count = static_cast<int>(s.items.size());
  if (count == 0) return CB_ERR;
  // With 5 items and start 2 the order is 3, 4, 0, 1, 2: the start item comes last, so it is found
  // again when nothing else matches. A start of 4 gives first = 5, which the modulo below turns
  // into 0.
  const int first = (static_cast<int>(start) < 0 || static_cast<int>(start) >= count) ? 0 : static_cast<int>(start) + 1;
  for (int k = 0; k < count; ++k) {
    const int i = (first + k) % count;
    if (match(s.items[static_cast<size_t>(i)].text)) return i;
  }
  return CB_ERR;
}

// The index must be -1 or already checked against items. Clearing the selection empties the text
// of a drop-down list, where the text mirrors the selected item, but leaves what the user typed in
// an edit field.
void SelectLocked(WindowData& w, ComboState& s, int index) {
  s.selection = index;
  if (index >= 0) {
    w.text = s.items[static_cast<size_t>(index)].text;
  } else if (IsDropDownList(w)) {
    w.text.clear();
  }
}

// Runs action on the combo state inside WithWindow and gives fallback when there is no such window
// or no combo state. Actions only read or change the model; view notices and messages to the
// parent follow after it returns.
template <typename F>
LRESULT WithCombo(HWND hwnd, LRESULT fallback, F&& action) {
  return WithWindow(hwnd, [&](WindowData& w) {
    auto* s = ControlLocked<ComboState>(w);
    return s ? action(w, *s) : fallback;
  }).value_or(fallback);
}

// Model changes that the view draws; results and notices.
LRESULT Changed(HWND hwnd, LRESULT result) {
  // The WithCombo call passed as result is evaluated before this body, so the model is already
  // updated when the view hears of it. CB_ERR is passed through and gives a notice too.
  NoticeChanged(hwnd);
  return result;
}

LRESULT AddString(HWND hwnd, LPCWSTR text, std::optional<int> at) {
  const std::u16string value = text ? text : u"";
  return Changed(hwnd, WithCombo(hwnd, CB_ERR, [&](WindowData& w, ComboState& s) -> LRESULT {
    int index;
    if (at) {
      // CB_INSERTSTRING places by position whatever CBS_SORT says: -1 appends, an index equal to
      // the count appends too, and a larger one fails.
      index = *at < 0 ? static_cast<int>(s.items.size()) : *at;
      if (index > static_cast<int>(s.items.size())) return CB_ERR;
    } else if (w.style & CBS_SORT) {
      // upper_bound puts the new item after those that compare equal, so a later duplicate follows
      // the earlier one: "b" added to "A", "B", "C" gets index 2.
      auto it = std::upper_bound(s.items.begin(), s.items.end(), value,
                                 [](const std::u16string& v, const Item& item) { return Compare(v, item.text) < 0; });
      index = static_cast<int>(it - s.items.begin());
    } else {
      index = static_cast<int>(s.items.size());
    }
    s.items.insert(s.items.begin() + index, Item{value, 0});
    // Keeps the same item selected: with selection 2, an insert at 1 makes it 3. A selection of -1
    // stays, as index is never negative.
    if (s.selection >= index) ++s.selection;
    return index;
  }));
}

LRESULT DeleteString(HWND hwnd, WPARAM index) {
  return Changed(hwnd, WithCombo(hwnd, CB_ERR, [&](WindowData& w, ComboState& s) -> LRESULT {
    const int i = static_cast<int>(index);
    if (i < 0 || i >= static_cast<int>(s.items.size())) return CB_ERR;
    s.items.erase(s.items.begin() + i);
    // Deleting the selected item clears the selection; deleting one before it moves the index
    // down, so that it still names the same item.
    if (s.selection == i) {
      SelectLocked(w, s, -1);
    } else if (s.selection > i) {
      --s.selection;
    }
    return static_cast<LRESULT>(s.items.size());
  }));
}

LRESULT GetText(HWND hwnd, WPARAM index, LPWSTR buffer) {
  // The caller's buffer must hold CB_GETLBTEXTLEN + 1 characters: the message carries no size.
  return WithCombo(hwnd, CB_ERR, [&](WindowData&, ComboState& s) -> LRESULT {
    const int i = static_cast<int>(index);
    if (i < 0 || i >= static_cast<int>(s.items.size()) || !buffer) return CB_ERR;
    const std::u16string& t = s.items[static_cast<size_t>(i)].text;
    std::memcpy(buffer, t.data(), t.size() * sizeof(WCHAR));
    buffer[t.size()] = 0;
    return static_cast<LRESULT>(t.size());
  });
}

bool Show(HWND hwnd, bool show) {
  bool changed = WithCombo(hwnd, false, [&](WindowData&, ComboState& s) {
    // A request for the state the list already has ends here without notices, so CBN_DROPDOWN and
    // CBN_CLOSEUP come once for each real change.
    if (s.dropped == show) return false;
    s.dropped = show;
    return true;
  });
  if (!changed) return false;
  NoticeChanged(hwnd);
  NotifyParent(hwnd, show ? CBN_DROPDOWN : CBN_CLOSEUP);
  return true;
}

// A user's choice: select, notify, and close an open list.
bool UserSelect(HWND hwnd, int index) {
  // Whether the list was open; nullopt for no combo box or an index out of range.
  const auto wasDropped = WithWindow(hwnd, [&](WindowData& w) -> std::optional<bool> {
                            auto* s = ControlLocked<ComboState>(w);
                            if (!s || index < 0 || index >= static_cast<int>(s->items.size())) return std::nullopt;
                            SelectLocked(w, *s, index);
                            // The open state is read together with the selection, before the
                            // parent's CBN_SELCHANGE handler can open or close the list.
                            return s->dropped;
                          }).value_or(std::nullopt);
  // Tests the optional, not the bool in it: a choice made with the list closed still goes on to
  // notify.
  if (!wasDropped) return false;
  NoticeChanged(hwnd);
  NotifyParent(hwnd, CBN_SELCHANGE);
  if (*wasDropped) {
    NotifyParent(hwnd, CBN_SELENDOK);
    Show(hwnd, false);
  }
  return true;
}

void TypeCharacter(HWND hwnd, WCHAR ch) {
  struct Typed {
    bool list, changed;
    int match;
  };
  // The callback only decides and edits; Typed carries the outcome out, so notices are sent after
  // it returns.
  Typed t = WithWindow(hwnd, [&](WindowData& w) {
    auto* s = ControlLocked<ComboState>(w);
    if (!s) return Typed{false, false, -1};
    if (IsDropDownList(w)) {  // a typed letter selects the next item that starts with it
      const std::u16string prefix(1, ch);
      // Starts after the current selection, so repeating a letter cycles: with "Apple", "Bob",
      // "Avocado" and 0 selected, 'a' gives 2, then 0.
      const LRESULT m = FindLocked(*s, static_cast<WPARAM>(s->selection),
                                   [&](const std::u16string& text) { return HasPrefix(text, prefix); });
      return Typed{true, false, static_cast<int>(m)};
    }
    // Backspace is 8 and must be handled before the test below, which drops control characters.
    if (ch == 8) {
      if (w.text.empty()) return Typed{false, false, -1};
      w.text.pop_back();
      return Typed{false, true, -1};
    }
    if (ch < 32 || w.text.size() >= s->editLimit) return Typed{false, false, -1};
    w.text.push_back(ch);
    return Typed{false, true, -1};
  }).value_or(Typed{false, false, -1});
  if (t.list) {
    if (t.match >= 0) UserSelect(hwnd, t.match);
    return;
  }
  if (!t.changed) return;
  NoticeChanged(hwnd);
  NotifyParent(hwnd, CBN_EDITUPDATE);
  NotifyParent(hwnd, CBN_EDITCHANGE);
}

void KeyDown(HWND hwnd, UINT vk) {
  if (vk == VK_F1 + 3) {  // F4 opens and closes the list
    const bool dropped = WithCombo(hwnd, 0, [](WindowData&, ComboState& s) { return static_cast<LRESULT>(s.dropped); });
    Show(hwnd, !dropped);
    return;
  }
  if (vk != VK_UP && vk != VK_DOWN) return;
  const int next = static_cast<int>(WithCombo(hwnd, CB_ERR, [&](WindowData&, ComboState& s) -> LRESULT {
    const int count = static_cast<int>(s.items.size());
    if (count == 0) return CB_ERR;
    // With nothing selected (-1), Down gives 0 and Up gives -2, which is rejected. The ends do not
    // wrap, and a rejected step sends no notice.
    const int n = vk == VK_DOWN ? s.selection + 1 : s.selection - 1;
    return (n < 0 || n >= count) ? CB_ERR : n;
  }));
  if (next >= 0) UserSelect(hwnd, next);
}

}  // namespace

namespace ombrix::ui::detail {

// True for any combo box, even when the list was already in that state; ComboUserSelect also needs
// a valid index.
bool ComboShowList(HWND combo, bool show) { return KindOf(combo) == ControlKind::ComboBox && (Show(combo, show), true); }
bool ComboUserSelect(HWND combo, int index) { return KindOf(combo) == ControlKind::ComboBox && UserSelect(combo, index); }

LRESULT ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE:
      WithWindow(hwnd, [](WindowData& w) {
        w.control = std::make_unique<ComboState>();
        if (IsDropDownList(w)) w.text.clear();
      });
      return TRUE;
    case CB_ADDSTRING: return AddString(hwnd, reinterpret_cast<LPCWSTR>(lParam), std::nullopt);
    case CB_INSERTSTRING: return AddString(hwnd, reinterpret_cast<LPCWSTR>(lParam), static_cast<int>(wParam));
    case CB_DELETESTRING: return DeleteString(hwnd, wParam);
    case CB_RESETCONTENT:
      return Changed(hwnd, WithCombo(hwnd, CB_ERR, [](WindowData& w, ComboState& s) {
        s.items.clear();
        s.selection = -1;
        w.text.clear();
        return CB_OKAY;
      }));
    case CB_GETCOUNT:
      return WithCombo(hwnd, CB_ERR, [](WindowData&, ComboState& s) { return static_cast<LRESULT>(s.items.size()); });
    case CB_GETCURSEL:
      return WithCombo(hwnd, CB_ERR, [](WindowData&, ComboState& s) { return static_cast<LRESULT>(s.selection); });
    case CB_SETCURSEL:
      return Changed(hwnd, WithCombo(hwnd, CB_ERR, [&](WindowData& w, ComboState& s) -> LRESULT {
        const int i = static_cast<int>(wParam);
        // An index out of range, -1 included, clears the selection and returns CB_ERR.
        const bool valid = i >= 0 && i < static_cast<int>(s.items.size());
        SelectLocked(w, s, valid ? i : -1);
        return valid ? i : CB_ERR;
      }));
    case CB_GETLBTEXT: return GetText(hwnd, wParam, reinterpret_cast<LPWSTR>(lParam));
    case CB_GETLBTEXTLEN:
      return WithCombo(hwnd, CB_ERR, [&](WindowData&, ComboState& s) -> LRESULT {
        const int i = static_cast<int>(wParam);
        return (i < 0 || i >= static_cast<int>(s.items.size())) ? CB_ERR
                                                                 : static_cast<LRESULT>(s.items[static_cast<size_t>(i)].text.size());
      });
    case CB_FINDSTRINGEXACT:
    case CB_FINDSTRING:
    case CB_SELECTSTRING: {
      const std::u16string wanted = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
      const bool exact = msg == CB_FINDSTRINGEXACT;
      LRESULT found = WithCombo(hwnd, CB_ERR, [&](WindowData&, ComboState& s) {
        return FindLocked(s, wParam, [&](const std::u16string& t) { return exact ? Compare(t, wanted) == 0 : HasPrefix(t, wanted); });
      });
      // Sent as a message once WithCombo has returned, so the selection, the text and the notice
      // go through the one CB_SETCURSEL path.
      if (msg == CB_SELECTSTRING && found != CB_ERR) SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
      return found;
    }
    case CB_SETITEMDATA:
    case CB_GETITEMDATA:
      return WithCombo(hwnd, CB_ERR, [&](WindowData&, ComboState& s) -> LRESULT {
        const int i = static_cast<int>(wParam);
        if (i < 0 || i >= static_cast<int>(s.items.size())) return CB_ERR;
        Item& item = s.items[static_cast<size_t>(i)];
        if (msg == CB_GETITEMDATA) return item.data;
        item.data = lParam;
        return CB_OKAY;
      });
    case CB_SETITEMHEIGHT:
      return Changed(hwnd, WithCombo(hwnd, CB_ERR, [&](WindowData&, ComboState& s) -> LRESULT {
        const int height = static_cast<int>(lParam);
        if (height <= 0 || height > 255) return CB_ERR;
        (static_cast<int>(wParam) == -1 ? s.fieldHeight : s.itemHeight) = height;
        return CB_OKAY;
      }));
    case CB_GETITEMHEIGHT:
      return WithCombo(hwnd, CB_ERR, [&](WindowData&, ComboState& s) {
        return static_cast<LRESULT>(static_cast<int>(wParam) == -1 ? s.fieldHeight : s.itemHeight);
      });
    case CB_SHOWDROPDOWN:
      Show(hwnd, wParam != 0);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return WithCombo(hwnd, FALSE, [](WindowData&, ComboState& s) { return static_cast<LRESULT>(s.dropped); });
    case CB_LIMITTEXT:
      return WithCombo(hwnd, CB_ERR, [&](WindowData&, ComboState& s) {
        // 0 restores the initial limit. The limit is checked as characters are typed; text already
        // there is not cut.
        s.editLimit = wParam == 0 ? 0x7FFFFFFE : static_cast<size_t>(wParam);
        return static_cast<LRESULT>(TRUE);
      });
    case WM_SETTEXT: {
      auto* text = reinterpret_cast<LPCWSTR>(lParam);
      const bool list = WithWindow(hwnd, [](WindowData& w) { return IsDropDownList(w); }).value_or(false);
      if (list) {
        // Only the text of an existing item is accepted, ignoring ASCII case; otherwise the
        // selection stays and CB_ERR is returned. CB_SETCURSEL then copies the item's own
        // spelling: "red" shows as "Red" if the item is written so.
        LRESULT i = SendMessageW(hwnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam);
        if (i == CB_ERR) return CB_ERR;
        SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
        return TRUE;
      }
      SetTextDirect(hwnd, text ? text : u"");
      return TRUE;
    }
    case WM_CHAR:
      TypeCharacter(hwnd, static_cast<WCHAR>(wParam));
      return 0;
    case WM_KEYDOWN:
      KeyDown(hwnd, static_cast<UINT>(wParam));
      return 0;
    case WM_SETFOCUS:
      NotifyParent(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // Closes an open list first, so CBN_CLOSEUP reaches the parent before CBN_KILLFOCUS.
      Show(hwnd, false);
      NotifyParent(hwnd, CBN_KILLFOCUS);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace ombrix::ui::detail
