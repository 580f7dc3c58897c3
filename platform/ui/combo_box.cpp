// "COMBOBOX": a list of strings with item data, a current selection and a drop-down list.
// CBS_DROPDOWN keeps an edit field in the window text (typing notifies CBN_EDITUPDATE and
// CBN_EDITCHANGE); CBS_DROPDOWNLIST shows the selected item's text. CBN_SELCHANGE follows a user's
// choice only (list click, arrow keys, typing in a drop-down list), never CB_SETCURSEL.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/builtin_procs.h"
#include "platform/ui/controls.h"
#include "platform/ui/message.h"
#include "platform/ui/procedure_table.h"
#include "platform/ui/view_notices.h"
#include "platform/ui/window.h"
#include "platform/ui/window_table.h"

using namespace ombrix::ui::detail;

namespace {

struct Item {
  std::u16string text;
  LONG_PTR data = 0;
};

struct ComboState : ControlState {
  std::vector<Item> items;
  int selection = -1;
  bool dropped = false;
  int itemHeight = kDefaultComboItemHeight;
  int fieldHeight = kDefaultComboItemHeight + 2;
  size_t editLimit = kUnlimitedText;

  // The one bounds check on an item index: the item there, or null when the list has none.
  Item* ItemAt(int index) {
    return index >= 0 && static_cast<size_t>(index) < items.size() ? &items[static_cast<size_t>(index)] : nullptr;
  }
};

// An item index as the messages carry it in wParam; -1 is "none".
int IndexOf(WPARAM wParam) { return static_cast<int>(wParam); }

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

// Searches after `start` (none or outside the list: from the top), wrapping around, for an item
// that matches.
template <typename Match>
LRESULT FindLocked(ComboState& s, int start, Match match) {
  const int count = static_cast<int>(s.items.size());
  if (count == 0) return CB_ERR;
  const int first = s.ItemAt(start) ? start + 1 : 0;
  for (int k = 0; k < count; ++k) {
    const int i = (first + k) % count;
    if (match(s.items[static_cast<size_t>(i)].text)) return i;
  }
  return CB_ERR;
}

// Selects the item at `index`, or nothing when there is none there; the shown text follows (a
// drop-down list shows nothing without a selection). False when nothing was selected.
bool SelectLocked(WindowData& w, ComboState& s, int index) {
  const Item* item = s.ItemAt(index);
  s.selection = item ? index : -1;
  if (item) {
    w.text = item->text;
  } else if (IsDropDownList(w)) {
    w.text.clear();
  }
  return item != nullptr;
}

template <typename R, typename F>
R WithCombo(HWND hwnd, R fallback, F&& action) {
  return WithControl<ComboState>(hwnd, fallback, std::forward<F>(action));
}

// Model changes that the view draws; results and notices.
LRESULT Changed(HWND hwnd, LRESULT result) {
  // The WithCombo call passed as result is evaluated before this body, so the model is already
  // updated when the view hears of it. CB_ERR is passed through and gives a notice too.
  NoticeChanged(hwnd);
  return result;
}

LRESULT AddString(HWND hwnd, LPCWSTR text, std::optional<int> at) {
  const std::u16string value = TextOf(text);
  return Changed(hwnd, WithCombo(hwnd, CB_ERR, [&](WindowData& w, ComboState& s) -> LRESULT {
    int index;
    if (at) {
      index = *at < 0 ? static_cast<int>(s.items.size()) : *at;
      if (index > static_cast<int>(s.items.size())) return CB_ERR;  // may append, not leave a gap
    } else if (w.style & CBS_SORT) {
      auto it = std::upper_bound(s.items.begin(), s.items.end(), value,
                                 [](const std::u16string& v, const Item& item) { return Compare(v, item.text) < 0; });
      index = static_cast<int>(it - s.items.begin());
    } else {
      index = static_cast<int>(s.items.size());
    }
    s.items.insert(s.items.begin() + index, Item{value, 0});
    if (s.selection >= index) ++s.selection;
    return index;
  }));
}

enum class Match { Exact, Prefix };

LRESULT Find(HWND hwnd, WPARAM start, LPARAM text, Match match) {
  const std::u16string wanted = TextOf(reinterpret_cast<LPCWSTR>(text));
  return WithCombo(hwnd, CB_ERR, [&](WindowData&, ComboState& s) {
    return FindLocked(s, IndexOf(start), [&](const std::u16string& t) {
      return match == Match::Exact ? Compare(t, wanted) == 0 : HasPrefix(t, wanted);
    });
  });
}

bool Show(HWND hwnd, bool show) {
  const bool changed = WithCombo(hwnd, false, [&](WindowData&, ComboState& s) {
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
  const auto wasDropped = WithCombo(hwnd, std::optional<bool>(), [&](WindowData& w, ComboState& s) -> std::optional<bool> {
    if (!s.ItemAt(index)) return std::nullopt;  // refused: the selection stays as it is
    SelectLocked(w, s, index);
    return s.dropped;
  });
  if (!wasDropped) return false;
  NoticeChanged(hwnd);
  NotifyParent(hwnd, CBN_SELCHANGE);
  if (*wasDropped) {
    NotifyParent(hwnd, CBN_SELENDOK);
    Show(hwnd, false);
  }
  return true;
}

// The handlers of the procedure's table.

LRESULT OnCreate(HWND hwnd, WPARAM, LPARAM) {
  WithWindow(hwnd, [](WindowData& w) {
    w.control = std::make_unique<ComboState>();
    if (IsDropDownList(w)) w.text.clear();
  });
  return TRUE;
}

LRESULT OnAddString(HWND hwnd, WPARAM, LPARAM lParam) {
  return AddString(hwnd, reinterpret_cast<LPCWSTR>(lParam), std::nullopt);
}

LRESULT OnInsertString(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  return AddString(hwnd, reinterpret_cast<LPCWSTR>(lParam), IndexOf(wParam));
}

LRESULT OnDeleteString(HWND hwnd, WPARAM wParam, LPARAM) {
  return Changed(hwnd, WithCombo(hwnd, CB_ERR, [&](WindowData& w, ComboState& s) -> LRESULT {
    const int i = IndexOf(wParam);
    if (!s.ItemAt(i)) return CB_ERR;
    s.items.erase(s.items.begin() + i);
    if (s.selection == i) {
      SelectLocked(w, s, -1);
    } else if (s.selection > i) {
      --s.selection;
    }
    return static_cast<LRESULT>(s.items.size());
  }));
}

LRESULT OnResetContent(HWND hwnd, WPARAM, LPARAM) {
  return Changed(hwnd, WithCombo(hwnd, CB_ERR, [](WindowData& w, ComboState& s) {
    s.items.clear();
    s.selection = -1;
    w.text.clear();
    return CB_OKAY;
  }));
}

LRESULT OnGetCount(HWND hwnd, WPARAM, LPARAM) {
  return WithCombo(hwnd, CB_ERR, [](WindowData&, ComboState& s) { return static_cast<LRESULT>(s.items.size()); });
}

LRESULT OnGetCurSel(HWND hwnd, WPARAM, LPARAM) {
  return WithCombo(hwnd, CB_ERR, [](WindowData&, ComboState& s) { return static_cast<LRESULT>(s.selection); });
}

// An index outside the list clears the selection.
LRESULT OnSetCurSel(HWND hwnd, WPARAM wParam, LPARAM) {
  return Changed(hwnd, WithCombo(hwnd, CB_ERR, [&](WindowData& w, ComboState& s) -> LRESULT {
    const int i = IndexOf(wParam);
    return SelectLocked(w, s, i) ? i : CB_ERR;
  }));
}

LRESULT OnGetLbText(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // The caller's buffer must hold CB_GETLBTEXTLEN + 1 characters: the message carries no size.
  auto* buffer = reinterpret_cast<LPWSTR>(lParam);
  return WithCombo(hwnd, CB_ERR, [&](WindowData&, ComboState& s) -> LRESULT {
    const Item* item = s.ItemAt(IndexOf(wParam));
    if (!item || !buffer) return CB_ERR;
    std::memcpy(buffer, item->text.data(), item->text.size() * sizeof(WCHAR));
    buffer[item->text.size()] = 0;
    return static_cast<LRESULT>(item->text.size());
  });
}

LRESULT OnGetLbTextLen(HWND hwnd, WPARAM wParam, LPARAM) {
  return WithCombo(hwnd, CB_ERR, [&](WindowData&, ComboState& s) -> LRESULT {
    const Item* item = s.ItemAt(IndexOf(wParam));
    return item ? static_cast<LRESULT>(item->text.size()) : CB_ERR;
  });
}

LRESULT OnFindStringExact(HWND hwnd, WPARAM wParam, LPARAM lParam) { return Find(hwnd, wParam, lParam, Match::Exact); }
LRESULT OnFindString(HWND hwnd, WPARAM wParam, LPARAM lParam) { return Find(hwnd, wParam, lParam, Match::Prefix); }

// Selects through CB_SETCURSEL, so a subclass sees the selection as it would any other.
LRESULT OnSelectString(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  const LRESULT found = Find(hwnd, wParam, lParam, Match::Prefix);
  if (found != CB_ERR) SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
  return found;
}

LRESULT OnGetItemData(HWND hwnd, WPARAM wParam, LPARAM) {
  return WithCombo(hwnd, CB_ERR, [&](WindowData&, ComboState& s) -> LRESULT {
    const Item* item = s.ItemAt(IndexOf(wParam));
    return item ? item->data : CB_ERR;
  });
}

LRESULT OnSetItemData(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  return WithCombo(hwnd, CB_ERR, [&](WindowData&, ComboState& s) -> LRESULT {
    Item* item = s.ItemAt(IndexOf(wParam));
    if (!item) return CB_ERR;
    item->data = lParam;
    return CB_OKAY;
  });
}

// Index -1 names the selection field's height; any other the items'.
int& HeightOf(ComboState& s, WPARAM index) { return IndexOf(index) == -1 ? s.fieldHeight : s.itemHeight; }

LRESULT OnSetItemHeight(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  return Changed(hwnd, WithCombo(hwnd, CB_ERR, [&](WindowData&, ComboState& s) -> LRESULT {
    const int height = static_cast<int>(lParam);
    if (height <= 0 || height > 255) return CB_ERR;
    HeightOf(s, wParam) = height;
    return CB_OKAY;
  }));
}

LRESULT OnGetItemHeight(HWND hwnd, WPARAM wParam, LPARAM) {
  return WithCombo(hwnd, CB_ERR, [&](WindowData&, ComboState& s) { return static_cast<LRESULT>(HeightOf(s, wParam)); });
}

LRESULT OnShowDropDown(HWND hwnd, WPARAM wParam, LPARAM) {
  Show(hwnd, wParam != 0);
  return TRUE;
}

LRESULT OnGetDroppedState(HWND hwnd, WPARAM, LPARAM) {
  return WithCombo(hwnd, LRESULT{FALSE}, [](WindowData&, ComboState& s) { return static_cast<LRESULT>(s.dropped); });
}

LRESULT OnLimitText(HWND hwnd, WPARAM wParam, LPARAM) {
  return WithCombo(hwnd, CB_ERR, [&](WindowData&, ComboState& s) {
    s.editLimit = TextLimit(wParam);
    return static_cast<LRESULT>(TRUE);
  });
}

// A drop-down list shows only its items: the text must name one, which becomes the selection.
LRESULT OnSetText(HWND hwnd, WPARAM, LPARAM lParam) {
  const bool list = WithWindow(hwnd, [](WindowData& w) { return IsDropDownList(w); }).value_or(false);
  if (!list) {
    SetTextDirect(hwnd, TextOf(reinterpret_cast<LPCWSTR>(lParam)));
    return TRUE;
  }
  const LRESULT i = SendMessageW(hwnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam);
  if (i == CB_ERR) return CB_ERR;
  SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
  return TRUE;
}

// Typing: in a drop-down list a letter chooses, in a drop-down combo box it edits the field.
LRESULT OnChar(HWND hwnd, WPARAM wParam, LPARAM) {
  const auto ch = static_cast<WCHAR>(wParam);
  struct Typed {
    bool list, changed;
    int match;
  };
  const Typed nothing{false, false, -1};
  const Typed t = WithCombo(hwnd, nothing, [&](WindowData& w, ComboState& s) {
    if (IsDropDownList(w)) {  // a typed letter selects the next item that starts with it
      const std::u16string prefix(1, ch);
      const LRESULT m = FindLocked(s, s.selection, [&](const std::u16string& text) { return HasPrefix(text, prefix); });
      return Typed{true, false, static_cast<int>(m)};
    }
    if (ch == 8) {
      if (w.text.empty()) return nothing;
      w.text.pop_back();
      return Typed{false, true, -1};
    }
    if (ch < 32 || w.text.size() >= s.editLimit) return nothing;
    w.text.push_back(ch);
    return Typed{false, true, -1};
  });
  if (t.list) {
    if (t.match >= 0) UserSelect(hwnd, t.match);
    return 0;
  }
  if (!t.changed) return 0;
  NoticeChanged(hwnd);
  NotifyParent(hwnd, CBN_EDITUPDATE);
  NotifyParent(hwnd, CBN_EDITCHANGE);
  return 0;
}

// F4 opens and closes the list, Enter and Escape close it; the arrow keys choose the item above
// or below.
LRESULT OnKeyDown(HWND hwnd, WPARAM wParam, LPARAM) {
  const auto vk = static_cast<UINT>(wParam);
  if (vk == VK_F1 + 3) {  // F4
    Show(hwnd, !WithCombo(hwnd, false, [](WindowData&, ComboState& s) { return s.dropped; }));
    return 0;
  }
  if (vk == VK_RETURN || vk == VK_ESCAPE) {
    Show(hwnd, false);
    return 0;
  }
  if (vk != VK_UP && vk != VK_DOWN) return 0;
  const int next = WithCombo(hwnd, -1, [&](WindowData&, ComboState& s) {
    const int n = vk == VK_DOWN ? s.selection + 1 : s.selection - 1;
    return s.ItemAt(n) ? n : -1;
  });
  if (next >= 0) UserSelect(hwnd, next);
  return 0;
}

LRESULT OnKillFocus(HWND hwnd, WPARAM, LPARAM) {
  Show(hwnd, false);
  NotifyParent(hwnd, CBN_KILLFOCUS);
  return 0;
}

constexpr MessageHandler kComboBoxMessages[] = {
    {WM_NCCREATE, OnCreate},
    {CB_ADDSTRING, OnAddString},
    {CB_INSERTSTRING, OnInsertString},
    {CB_DELETESTRING, OnDeleteString},
    {CB_RESETCONTENT, OnResetContent},
    {CB_GETCOUNT, OnGetCount},
    {CB_GETCURSEL, OnGetCurSel},
    {CB_SETCURSEL, OnSetCurSel},
    {CB_GETLBTEXT, OnGetLbText},
    {CB_GETLBTEXTLEN, OnGetLbTextLen},
    {CB_FINDSTRINGEXACT, OnFindStringExact},
    {CB_FINDSTRING, OnFindString},
    {CB_SELECTSTRING, OnSelectString},
    {CB_SETITEMDATA, OnSetItemData},
    {CB_GETITEMDATA, OnGetItemData},
    {CB_SETITEMHEIGHT, OnSetItemHeight},
    {CB_GETITEMHEIGHT, OnGetItemHeight},
    {CB_SHOWDROPDOWN, OnShowDropDown},
    {CB_GETDROPPEDSTATE, OnGetDroppedState},
    {CB_LIMITTEXT, OnLimitText},
    {WM_SETTEXT, OnSetText},
    {WM_CHAR, OnChar},
    {WM_KEYDOWN, OnKeyDown},
    {WM_SETFOCUS, NotifyParentOnly<CBN_SETFOCUS>},
    {WM_KILLFOCUS, OnKillFocus},
};

}  // namespace

namespace ombrix::ui::detail {

// True for any combo box, even when the list was already in that state; ComboUserSelect also needs
// a valid index.
bool ComboShowList(HWND combo, bool show) { return KindOf(combo) == ControlKind::ComboBox && (Show(combo, show), true); }
bool ComboUserSelect(HWND combo, int index) { return KindOf(combo) == ControlKind::ComboBox && UserSelect(combo, index); }

LRESULT ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return HandleByTable(kComboBoxMessages, hwnd, msg, wParam, lParam);
}

}  // namespace ombrix::ui::detail
