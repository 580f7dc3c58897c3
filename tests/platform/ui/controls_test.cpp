// Control models and their notifications, driven through the input entry points.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/ui.h"
#include "platform/win/wstring.h"
#include "tests/platform/ui/recorder_window.h"

namespace ombrix::ui {
namespace {

using testing::RecorderWindow;

// The expected states follow one box through two clicks in a row: the first through the input
// entry point, the second through BM_CLICK.
struct CheckBoxCase {
  const char* name;
  DWORD style;
  UINT afterOneClick;
  UINT afterTwoClicks;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CheckBoxCase. Without it a failing parameter is printed as raw bytes.
void PrintTo(const CheckBoxCase& c, std::ostream* out) { *out << c.name; }

class CheckBoxClick : public ::testing::TestWithParam<CheckBoxCase> {};

TEST_P(CheckBoxClick, TogglesOnlyWhenAutomaticAndAlwaysNotifies) {
  RecorderWindow parent;
  HWND box = parent.AddControl(WC_BUTTON, GetParam().style, 1008, u"Box");
  ASSERT_TRUE(input::Click(box));
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), static_cast<LRESULT>(GetParam().afterOneClick));
  SendMessageW(box, BM_CLICK, 0, 0);  // from outside: the same as a user's click
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), static_cast<LRESULT>(GetParam().afterTwoClicks));
  // Both kinds notify once per click, including the plain box whose state did not change.
  EXPECT_EQ(parent.CommandCodes(1008), (std::vector<WORD>{BN_CLICKED, BN_CLICKED}));
  // The notification names the control in lParam.
  EXPECT_EQ(parent.Of(WM_COMMAND).front().lParam, reinterpret_cast<LPARAM>(box));
}

// The lambda's result becomes part of the test name, so each case name must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, CheckBoxClick,
                         ::testing::Values(CheckBoxCase{"Automatic", BS_AUTOCHECKBOX, BST_CHECKED, BST_UNCHECKED},
                                           CheckBoxCase{"Plain", BS_CHECKBOX, BST_UNCHECKED, BST_UNCHECKED}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CheckBox, SetCheckDoesNotNotifyAndDisabledBoxRefusesClicks) {
  RecorderWindow parent;
  HWND box = parent.AddControl(WC_BUTTON, BS_AUTOCHECKBOX, 7);
  SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(IsDlgButtonChecked(parent.hwnd(), 7), BST_CHECKED);
  EnableWindow(box, FALSE);
  EXPECT_FALSE(input::Click(box));
  // BM_CLICK gives no verdict to check, so the unchanged state and the empty notification list
  // show that it was refused.
  SendMessageW(box, BM_CLICK, 0, 0);
  EXPECT_EQ(IsDlgButtonChecked(parent.hwnd(), 7), BST_CHECKED);
  // Covers the BM_SETCHECK above too: neither the programmatic change nor the refused clicks may
  // have produced a notification.
  EXPECT_TRUE(parent.CommandCodes(7).empty());
}

TEST(CheckBox, TypedTextIsRefusedSoTheViewPressesTheKeyInstead) {
  // A space typed on a focused button must reach it as a key press (which clicks it), not as text.
  RecorderWindow parent;
  HWND box = parent.AddControl(WC_BUTTON, WS_VISIBLE | BS_AUTOCHECKBOX, 7);
  ASSERT_TRUE(input::Focus(box));
  EXPECT_FALSE(input::TypeText(u" "));
  EXPECT_EQ(IsDlgButtonChecked(parent.hwnd(), 7), BST_UNCHECKED);
  ASSERT_TRUE(input::PressKey(VK_SPACE));
  MSG msg;
  // The key press waits in the message queue, and the box reacts only once it is dispatched.
  // PeekMessageW returns false on an empty queue and ends the loop, where GetMessageW would block.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  EXPECT_EQ(IsDlgButtonChecked(parent.hwnd(), 7), BST_CHECKED);
  EXPECT_EQ(parent.CommandCodes(7), std::vector<WORD>{BN_CLICKED});
}

class ComboBox : public ::testing::Test {
 protected:
  HWND Make(DWORD style) { return parent.AddControl(WC_COMBOBOX, style, 1010); }
  HWND MakeWith(DWORD style, std::initializer_list<const char16_t*> items) {
    HWND combo = Make(style);
    for (const char16_t* item : items) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    return combo;
  }
  static std::u16string TextOf(HWND combo) {
    WCHAR text[32];
    GetWindowTextW(combo, text, 32);
    return text;
  }
  RecorderWindow parent;
};

TEST_F(ComboBox, UserGesturesNotifyButProgrammaticSelectionDoesNot) {
  HWND combo = Make(CBS_DROPDOWN);
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"CAM1:"));
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"CAM2:"));
  // CB_SETCURSEL answers with the selected index, so 0 here means the first item and not a
  // failure.
  EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 0, 0), 0);
  EXPECT_TRUE(parent.CommandCodes(1010).empty());

  ASSERT_TRUE(input::Focus(combo));
  ASSERT_TRUE(input::OpenComboList(combo));
  EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  ASSERT_TRUE(input::SelectComboItem(combo, 1));
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
  ASSERT_TRUE(input::TypeText(u"x"));
  // Moving the focus to the parent is what produces the final CBN_KILLFOCUS.
  ASSERT_TRUE(input::Focus(parent.hwnd()));

  // Focusing gives CBN_SETFOCUS and opening gives CBN_DROPDOWN. Choosing an item gives
  // CBN_SELCHANGE, CBN_SELENDOK and CBN_CLOSEUP. The one typed character gives CBN_EDITUPDATE
  // followed by CBN_EDITCHANGE.
  EXPECT_EQ(parent.CommandCodes(1010),
            (std::vector<WORD>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP, CBN_EDITUPDATE,
                               CBN_EDITCHANGE, CBN_KILLFOCUS}));
  WCHAR text[32];
  GetWindowTextW(combo, text, 32);
  // Choosing the item copied its text into the edit part, and the typed "x" went in at the end.
  EXPECT_EQ(std::u16string(text), u"CAM2:x");
}

TEST_F(ComboBox, SortedInsertionAndItemQueries) {
  HWND combo = Make(CBS_DROPDOWNLIST | CBS_SORT);
  for (const char16_t* s : {u"delta", u"Alpha", u"charlie", u"bravo"}) {
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  }
  // Insertion at a position never sorts.
  EXPECT_EQ(SendMessageW(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"zulu")), 0);
  const std::u16string expected[] = {u"zulu", u"Alpha", u"bravo", u"charlie", u"delta"};
  ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 5);
  for (int i = 0; i < 5; ++i) {
    WCHAR text[16];
    // The reported length leaves out the terminating null, so a caller's buffer needs one unit
    // more.
    ASSERT_EQ(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0), static_cast<LRESULT>(expected[i].size()));
    SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::u16string(text), expected[i]);
  }
  // A start index of -1 searches from the first item. The match ignores case, so "CHARLIE" finds
  // "charlie" at index 3.
  EXPECT_EQ(SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"CHARLIE")), 3);
  EXPECT_EQ(SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"echo")), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_SETITEMDATA, 2, 42), CB_OKAY);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 2, 0), 42);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 9, 0), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_SETITEMHEIGHT, 0, 20), CB_OKAY);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0), 20);
  // Deleting the selected item clears the selection; the shown text of a list box follows it.
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  // Item 1 is "Alpha", five characters long.
  EXPECT_EQ(GetWindowTextLengthW(combo), 5);
  // The answer is the number of items left, 4 of the 5.
  EXPECT_EQ(SendMessageW(combo, CB_DELETESTRING, 1, 0), 4);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(GetWindowTextLengthW(combo), 0);
  EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 9, 0), CB_ERR);
}

// Every message that takes an item index refuses one outside the list and changes nothing; the
// last item is inside.
TEST_F(ComboBox, IndexedMessagesRefuseIndicesOutsideTheList) {
  HWND combo = MakeWith(CBS_DROPDOWNLIST, {u"one", u"two", u"three"});
  SendMessageW(combo, CB_SETITEMDATA, 2, 7);
  WCHAR buffer[16] = u"sentinel";
  struct Case {
    const char* name;
    UINT message;
    LPARAM lParam;
  };
  const Case cases[] = {
      {"CB_GETLBTEXT", CB_GETLBTEXT, reinterpret_cast<LPARAM>(buffer)},
      {"CB_GETLBTEXTLEN", CB_GETLBTEXTLEN, 0},
      {"CB_GETITEMDATA", CB_GETITEMDATA, 0},
      {"CB_SETITEMDATA", CB_SETITEMDATA, 99},
      {"CB_DELETESTRING", CB_DELETESTRING, 0},
  };
  for (const Case& c : cases) {
    for (int index : {-1, 3}) EXPECT_EQ(SendMessageW(combo, c.message, static_cast<WPARAM>(index), c.lParam), CB_ERR) << c.name << " " << index;
  }
  EXPECT_EQ(std::u16string(buffer), u"sentinel");
  EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 2, 0), 7);
  EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXTLEN, 2, 0), 5);
  EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXT, 2, 0), CB_ERR);  // no buffer
  // Insertion may append at the end, not beyond it; -1 appends too.
  EXPECT_EQ(SendMessageW(combo, CB_INSERTSTRING, 4, reinterpret_cast<LPARAM>(u"five")), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_INSERTSTRING, 3, reinterpret_cast<LPARAM>(u"four")), 3);
  EXPECT_EQ(SendMessageW(combo, CB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"six")), 4);
  // A selection outside the list clears the selection and the shown text.
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 5, 0), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(TextOf(combo), u"");
  // A user's choice outside the list is refused and leaves the selection; the last item is a choice.
  EXPECT_TRUE(input::SelectComboItem(combo, 4));
  for (int index : {-1, 5}) EXPECT_FALSE(input::SelectComboItem(combo, index)) << index;
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 4);
  EXPECT_EQ(TextOf(combo), u"six");
  EXPECT_EQ(parent.CommandCodes(1010), std::vector<WORD>{CBN_SELCHANGE});
}

// The searches begin after the given item, wrap around, and ignore case; a start outside the list
// searches from the top.
TEST_F(ComboBox, SearchesStartAfterTheGivenItemAndWrap) {
  HWND combo = Make(CBS_DROPDOWN);
  EXPECT_EQ(SendMessageW(combo, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"a")), CB_ERR);
  for (const char16_t* item : {u"apple", u"Banana", u"apricot"}) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  struct Case {
    UINT message;
    int start;
    const char16_t* text;
    LRESULT found;
  };
  const Case cases[] = {
      {CB_FINDSTRING, -1, u"AP", 0},          {CB_FINDSTRING, 0, u"ap", 2},
      {CB_FINDSTRING, 2, u"ap", 0},           {CB_FINDSTRING, 3, u"ap", 0},
      {CB_FINDSTRING, 0, u"", 1},             {CB_FINDSTRING, -1, u"c", CB_ERR},
      {CB_FINDSTRINGEXACT, -1, u"BANANA", 1}, {CB_FINDSTRINGEXACT, 1, u"banana", 1},
      {CB_FINDSTRINGEXACT, -1, u"ap", CB_ERR},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SendMessageW(combo, c.message, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(c.text)), c.found)
        << (c.message == CB_FINDSTRING ? "prefix " : "exact ") << c.start << " " << WideToUtf8(c.text);
  }
  // Selecting by prefix is the program's choice: no notification.
  EXPECT_EQ(SendMessageW(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"b")), 1);
  EXPECT_EQ(SendMessageW(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"x")), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(TextOf(combo), u"Banana");
  EXPECT_TRUE(parent.CommandCodes(1010).empty());
}

// In a drop-down list the arrow keys and typed letters are a user's choice; F4 opens and closes the
// list; a text set from outside must name an item.
TEST_F(ComboBox, KeysAndLettersChooseInADropDownList) {
  constexpr UINT kF4 = VK_F1 + 3;
  HWND combo = MakeWith(CBS_DROPDOWNLIST, {u"alpha", u"beta", u"april"});
  ASSERT_TRUE(input::Focus(combo));
  parent.Clear();
  struct Step {
    UINT key;           // 0: type the letter instead
    char16_t letter;
    LRESULT selection;  // afterwards
  };
  const Step steps[] = {
      {VK_UP, 0, CB_ERR},  // nothing above no selection
      {VK_DOWN, 0, 0},  {VK_UP, 0, 0},  // nothing above the first
      {0, u'A', 2},     {0, u'a', 0},   // the next item with that letter, wrapping
      {0, u'z', 0},     {VK_END, 0, 0},
  };
  for (const Step& s : steps) {
    if (s.key) {
      SendMessageW(combo, WM_KEYDOWN, s.key, 0);
    } else {
      ASSERT_TRUE(input::TypeText(std::u16string(1, s.letter)));
    }
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), s.selection) << s.key << " " << static_cast<int>(s.letter);
  }
  SendMessageW(combo, CB_SETCURSEL, 2, 0);
  SendMessageW(combo, WM_KEYDOWN, VK_DOWN, 0);  // nothing below the last
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
  SendMessageW(combo, WM_KEYDOWN, kF4, 0);
  EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  ASSERT_TRUE(input::TypeText(u"b"));  // a choice in the open list closes it
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  SendMessageW(combo, WM_KEYDOWN, kF4, 0);
  SendMessageW(combo, WM_KEYDOWN, kF4, 0);
  EXPECT_EQ(parent.CommandCodes(1010),
            (std::vector<WORD>{CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK,
                               CBN_CLOSEUP, CBN_DROPDOWN, CBN_CLOSEUP}));
  EXPECT_EQ(TextOf(combo), u"beta");

  EXPECT_EQ(SendMessageW(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"APRIL")), TRUE);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(TextOf(combo), u"april");
  EXPECT_EQ(SendMessageW(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"gamma")), CB_ERR);
  EXPECT_EQ(TextOf(combo), u"april");
}

// A drop-down combo box's edit field takes any text and typing is held to the limit; item heights
// are bounded; the list opens once and closes with the focus; a reset empties everything.
TEST_F(ComboBox, EditFieldHeightsListStateAndReset) {
  HWND combo = MakeWith(CBS_DROPDOWN, {u"one"});
  EXPECT_EQ(SendMessageW(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"free")), TRUE);
  EXPECT_EQ(TextOf(combo), u"free");
  SetWindowTextW(combo, u"");
  EXPECT_EQ(SendMessageW(combo, CB_LIMITTEXT, 2, 0), TRUE);
  ASSERT_TRUE(input::Focus(combo));
  parent.Clear();
  ASSERT_TRUE(input::TypeText(u"abc\b"));
  EXPECT_EQ(TextOf(combo), u"a");
  EXPECT_EQ(parent.CommandCodes(1010), (std::vector<WORD>{CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE,
                                                          CBN_EDITCHANGE, CBN_EDITUPDATE, CBN_EDITCHANGE}));

  // Height -1 is the selection field's, any other the items'; 1 to 255 pixels.
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), kDefaultComboItemHeight + 2);
  EXPECT_EQ(SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 30), CB_OKAY);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 30);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0), kDefaultComboItemHeight);
  EXPECT_EQ(SendMessageW(combo, CB_SETITEMHEIGHT, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_SETITEMHEIGHT, 0, 256), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_SETITEMHEIGHT, 0, 255), CB_OKAY);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0), 255);

  // The list opens once; losing the focus closes it.
  parent.Clear();
  EXPECT_EQ(SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0), TRUE);
  EXPECT_EQ(SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0), TRUE);
  EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  ASSERT_TRUE(input::Focus(parent.hwnd()));
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(parent.CommandCodes(1010), (std::vector<WORD>{CBN_DROPDOWN, CBN_CLOSEUP, CBN_KILLFOCUS}));

  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  EXPECT_EQ(SendMessageW(combo, CB_RESETCONTENT, 0, 0), CB_OKAY);
  EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(TextOf(combo), u"");
}

TEST(Edit, EveryChangeNotifiesAndTheLimitHolds) {
  RecorderWindow parent;
  HWND edit = parent.AddControl(WC_EDIT, ES_AUTOHSCROLL, 1012);
  SendMessageW(edit, EM_LIMITTEXT, 3, 0);
  EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 3);
  SetWindowTextW(edit, u"ab");
  ASSERT_TRUE(input::Focus(edit));
  ASSERT_TRUE(input::TypeText(u"cd"));  // "d" is beyond the limit
  WCHAR text[8];
  GetWindowTextW(edit, text, 8);
  EXPECT_EQ(std::u16string(text), u"abc");
  // Setting "ab" gives the first EN_UPDATE and EN_CHANGE pair, and focusing gives EN_SETFOCUS. Of
  // the typed "cd", the "c" fills the limit of 3 and gives one more pair; the refused "d" gives
  // EN_MAXTEXT.
  EXPECT_EQ(parent.CommandCodes(1012),
            (std::vector<WORD>{EN_UPDATE, EN_CHANGE, EN_SETFOCUS, EN_UPDATE, EN_CHANGE, EN_MAXTEXT}));
}

// What typing does depends on the style; every change notifies once, a refused key not at all.
TEST(Edit, TypingFollowsTheStyle) {
  struct Case {
    const char* name;
    DWORD style;
    const char16_t* typed;
    const char16_t* text;
    size_t changes;
  };
  const Case cases[] = {
      {"Plain", 0, u"c\bd", u"abd", 3},
      {"DigitsOnly", ES_NUMBER, u"1x2", u"ab12", 2},
      {"Upper", ES_UPPERCASE, u"cD", u"abCD", 2},
      {"Lower", ES_LOWERCASE, u"cD", u"abcd", 2},
      {"ReadOnly", ES_READONLY, u"c\b", u"ab", 0},
      {"ControlCharacters", 0, u"\t\r", u"ab", 0},
      {"BackspacePastTheStart", 0, u"\b\b\b", u"", 2},
  };
  for (const Case& c : cases) {
    RecorderWindow parent;
    HWND edit = parent.AddControl(WC_EDIT, c.style, 1012, u"ab");
    ASSERT_TRUE(input::Focus(edit)) << c.name;
    parent.Clear();
    ASSERT_TRUE(input::TypeText(c.typed)) << c.name;
    WCHAR text[8];
    GetWindowTextW(edit, text, 8);
    EXPECT_EQ(std::u16string(text), c.text) << c.name;
    std::vector<WORD> expected;
    for (size_t i = 0; i < c.changes; ++i) expected.insert(expected.end(), {EN_UPDATE, EN_CHANGE});
    EXPECT_EQ(parent.CommandCodes(1012), expected) << c.name;
  }
}

// EM_GETSEL orders the ends and EM_SETSEL clamps them; the caret keys move without notifying, and
// Delete removes the character after the caret.
TEST(Edit, SelectionAndCaretKeys) {
  RecorderWindow parent;
  HWND edit = parent.AddControl(WC_EDIT, 0, 1012, u"hello");
  auto selection = [&] {
    DWORD from = 99, to = 99;
    const LRESULT packed = SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(packed, static_cast<LRESULT>(MAKELONG(static_cast<WORD>(from), static_cast<WORD>(to))));
    return std::pair<DWORD, DWORD>(from, to);
  };
  EXPECT_EQ(selection(), std::make_pair(5u, 5u));  // the caret starts after the text
  struct Select {
    LONG start, end;
    DWORD from, to;
  };
  // In order: each row starts from the selection the one before left.
  const Select selects[] = {{1, 3, 1, 3}, {3, 1, 1, 3}, {0, -1, 0, 5}, {2, 50, 2, 5}, {-5, 1, 0, 1}, {-1, 0, 1, 1}};
  for (const Select& s : selects) {
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(s.start), static_cast<LPARAM>(s.end));
    EXPECT_EQ(selection(), std::make_pair(s.from, s.to)) << s.start << ", " << s.end;
  }
  SendMessageW(edit, EM_SETSEL, 2, 2);
  struct Key {
    UINT vk;
    DWORD caret;
  };
  const Key keys[] = {{VK_DELETE, 2}, {VK_HOME, 0}, {VK_LEFT, 0}, {VK_END, 4}, {VK_RIGHT, 4}, {VK_LEFT, 3}, {VK_RIGHT, 4}};
  for (const Key& k : keys) {
    SendMessageW(edit, WM_KEYDOWN, k.vk, 0);
    EXPECT_EQ(selection(), std::make_pair(k.caret, k.caret)) << k.vk;
  }
  SendMessageW(edit, WM_KEYDOWN, VK_DELETE, 0);  // nothing after the caret
  WCHAR text[8];
  GetWindowTextW(edit, text, 8);
  EXPECT_EQ(std::u16string(text), u"helo");
  EXPECT_EQ(parent.CommandCodes(1012), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
}

// The program's replacement is not held to the limit; the modified flag counts changes since the
// last WM_SETTEXT; a read-only field refuses typing.
TEST(Edit, ReplacementModifiedFlagAndReadOnly) {
  RecorderWindow parent;
  HWND edit = parent.AddControl(WC_EDIT, 0, 1012);
  SendMessageW(edit, EM_LIMITTEXT, 3, 0);
  SetWindowTextW(edit, u"abc");
  EXPECT_FALSE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
  SendMessageW(edit, EM_SETSEL, 1, 2);
  SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"XYZ"));
  SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u""));  // nothing to replace: no change
  WCHAR text[8];
  GetWindowTextW(edit, text, 8);
  EXPECT_EQ(std::u16string(text), u"aXYZc");
  EXPECT_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), static_cast<LRESULT>(MAKELONG(4, 4)));
  EXPECT_TRUE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
  SendMessageW(edit, EM_SETMODIFY, FALSE, 0);
  EXPECT_FALSE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
  SendMessageW(edit, EM_SETMODIFY, TRUE, 0);
  EXPECT_TRUE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
  EXPECT_EQ(parent.CommandCodes(1012), (std::vector<WORD>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));

  SendMessageW(edit, EM_LIMITTEXT, 0, 0);  // no limit
  EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
  EXPECT_EQ(SendMessageW(edit, EM_SETREADONLY, TRUE, 0), TRUE);
  EXPECT_TRUE(GetWindowLongW(edit, GWL_STYLE) & ES_READONLY);
  ASSERT_TRUE(input::Focus(edit));
  ASSERT_TRUE(input::TypeText(u"d"));
  SendMessageW(edit, WM_KEYDOWN, VK_DELETE, 0);
  GetWindowTextW(edit, text, 8);
  EXPECT_EQ(std::u16string(text), u"aXYZc");
  EXPECT_EQ(SendMessageW(edit, EM_SETREADONLY, FALSE, 0), TRUE);
  EXPECT_FALSE(GetWindowLongW(edit, GWL_STYLE) & ES_READONLY);
  ASSERT_TRUE(input::TypeText(u"d"));  // at the caret, which the replacement left after "XYZ"
  GetWindowTextW(edit, text, 8);
  EXPECT_EQ(std::u16string(text), u"aXYZdc");
}

class Trackbar : public ::testing::Test {
 protected:
  RecorderWindow parent;
  // Created through parent, so parent has to be declared first: members are initialised in
  // declaration order.
  HWND bar = parent.AddControl(TRACKBAR_CLASSW, TBS_BOTH | TBS_NOTICKS, 1038);
  LRESULT Get(UINT msg) { return SendMessageW(bar, msg, 0, 0); }
};

TEST_F(Trackbar, SetRangeTakesTwoSigned16BitHalves) {
  struct Case {
    LONG min, max;
    LRESULT readMin, readMax;
  };
  const Case cases[] = {
      {0, 100, 0, 100},
      {-10, 10, -10, 10},            // negative minimums survive the packing
      {0, 40000, 0, 40000 - 65536},  // a maximum above 32767 wraps negative
  };
  for (const Case& c : cases) {
    // The minimum travels in the low half and the maximum in the high half, and each is read back
    // as a signed 16-bit number. -10 is packed as 0xFFF6 and returns as -10; 40000 is 0x9C40 and
    // returns as -25536.
    SendMessageW(bar, TBM_SETRANGE, TRUE, MAKELONG(static_cast<WORD>(c.min), static_cast<WORD>(c.max)));
    EXPECT_EQ(Get(TBM_GETRANGEMIN), c.readMin) << c.max;
    EXPECT_EQ(Get(TBM_GETRANGEMAX), c.readMax) << c.max;
  }
}

TEST_F(Trackbar, FullRangeMessagesAndClamping) {
  SendMessageW(bar, TBM_SETRANGEMIN, TRUE, 0);
  // This message uses the whole lParam for one bound, so 40000 arrives intact where TBM_SETRANGE
  // would wrap it.
  SendMessageW(bar, TBM_SETRANGEMAX, TRUE, 40000);
  struct Case {
    LPARAM set;
    LRESULT read;
  };
  for (const Case& c : {Case{39000, 39000}, Case{50000, 40000}, Case{-5, 0}}) {
    SendMessageW(bar, TBM_SETPOS, TRUE, c.set);
    EXPECT_EQ(Get(TBM_GETPOS), c.read) << c.set;
  }
  // Narrowing the range moves the position into it.
  SendMessageW(bar, TBM_SETPOS, TRUE, 30000);
  SendMessageW(bar, TBM_SETRANGEMAX, TRUE, 100);
  EXPECT_EQ(Get(TBM_GETPOS), 100);
  EXPECT_TRUE(parent.Of(WM_HSCROLL).empty());  // programmatic changes do not notify
}

TEST_F(Trackbar, DragSendsTrackThenPositionThenEnd) {
  SendMessageW(bar, TBM_SETRANGEMAX, TRUE, 40000);
  // Each point gives one TB_THUMBTRACK, and the last is clamped from 50000 to the maximum, 40000.
  // The release then reports the final position, followed by TB_ENDTRACK with 0 in the high word.
  // That word is read as unsigned, so 35000 and 40000 come through unchanged.
  ASSERT_TRUE(input::DragTrackbar(bar, {10, 35000, 50000}));
  struct Expected {
    WORD code, high;
  };
  const Expected expected[] = {{TB_THUMBTRACK, 10}, {TB_THUMBTRACK, 35000}, {TB_THUMBTRACK, 40000},
                               {TB_THUMBPOSITION, 40000}, {TB_ENDTRACK, 0}};
  auto got = parent.Of(WM_HSCROLL);
  ASSERT_EQ(got.size(), std::size(expected));
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(LOWORD(got[i].wParam), expected[i].code) << i;
    EXPECT_EQ(HIWORD(got[i].wParam), expected[i].high) << i;
    EXPECT_EQ(got[i].lParam, reinterpret_cast<LPARAM>(bar));
  }
  EXPECT_EQ(Get(TBM_GETPOS), 40000);
}

TEST_F(Trackbar, ArrowKeysStepByTheLineSize) {
  SendMessageW(bar, TBM_SETLINESIZE, 0, 5);
  SendMessageW(bar, TBM_SETPOS, TRUE, 50);
  // The key going down moves the position from 50 to 55 and sends TB_LINEDOWN; the key coming up
  // sends only TB_ENDTRACK.
  SendMessageW(bar, WM_KEYDOWN, VK_RIGHT, 0);
  SendMessageW(bar, WM_KEYUP, VK_RIGHT, 0);
  EXPECT_EQ(Get(TBM_GETPOS), 55);
  auto got = parent.Of(WM_HSCROLL);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(LOWORD(got[0].wParam), TB_LINEDOWN);
  EXPECT_EQ(LOWORD(got[1].wParam), TB_ENDTRACK);
}

// A camera range can reach the ends of the 32-bit numbers; a step past them stops at the end.
TEST_F(Trackbar, KeyStepsStopAtTheEndsOfAFullWidthRange) {
  // Written as a subtraction because the minus sign is applied after the literal, and 2147483648
  // alone does not fit a 32-bit int.
  constexpr LONG kMin = -2147483647 - 1;
  constexpr LONG kMax = 2147483647;
  struct Case {
    LONG start;
    UINT key;
    LRESULT expected;
  };
  // Two rows start 5 short of an end and take a page step across it; the other two start on the
  // end and take a line step. Adding 1 to kMax in 32-bit arithmetic would overflow, so the step
  // has to be limited before or during the addition.
  const Case cases[] = {
      {kMax - 5, VK_NEXT, kMax}, {kMax, VK_RIGHT, kMax}, {kMin + 5, VK_PRIOR, kMin}, {kMin, VK_LEFT, kMin},
  };
  SendMessageW(bar, TBM_SETRANGEMIN, TRUE, kMin);
  SendMessageW(bar, TBM_SETRANGEMAX, TRUE, kMax);
  for (const Case& c : cases) {
    SendMessageW(bar, TBM_SETPOS, TRUE, c.start);
    SendMessageW(bar, WM_KEYDOWN, c.key, 0);
    EXPECT_EQ(Get(TBM_GETPOS), c.expected) << c.start << " key " << c.key;
  }
}

// Each step key moves from 50 in 0..100 (line 5, page 20) and names its step; the release ends the
// move; other keys do nothing. A vertical trackbar says the same with WM_VSCROLL.
TEST_F(Trackbar, EveryStepKeyMovesAndNamesItsStep) {
  struct Case {
    UINT key;
    LRESULT pos;
    WORD code;
  };
  const Case cases[] = {
      {VK_LEFT, 45, TB_LINEUP},   {VK_UP, 45, TB_LINEUP},     {VK_RIGHT, 55, TB_LINEDOWN}, {VK_DOWN, 55, TB_LINEDOWN},
      {VK_PRIOR, 30, TB_PAGEUP},  {VK_NEXT, 70, TB_PAGEDOWN}, {VK_HOME, 0, TB_TOP},        {VK_END, 100, TB_BOTTOM},
  };
  SendMessageW(bar, TBM_SETLINESIZE, 0, 5);
  for (const Case& c : cases) {
    SendMessageW(bar, TBM_SETPOS, TRUE, 50);
    parent.Clear();
    SendMessageW(bar, WM_KEYDOWN, c.key, 0);
    SendMessageW(bar, WM_KEYUP, c.key, 0);
    EXPECT_EQ(Get(TBM_GETPOS), c.pos) << c.key;
    const auto got = parent.Of(WM_HSCROLL);
    ASSERT_EQ(got.size(), 2u) << c.key;
    EXPECT_EQ(got[0].wParam, MAKEWPARAM(c.code, 0)) << c.key;
    EXPECT_EQ(got[1].wParam, MAKEWPARAM(TB_ENDTRACK, 0)) << c.key;
  }
  SendMessageW(bar, TBM_SETPOS, TRUE, 50);
  parent.Clear();
  SendMessageW(bar, WM_KEYDOWN, VK_SPACE, 0);
  SendMessageW(bar, WM_KEYUP, VK_SPACE, 0);
  EXPECT_TRUE(parent.Of(WM_HSCROLL).empty());
  EXPECT_EQ(Get(TBM_GETPOS), 50);

  HWND vertical = parent.AddControl(TRACKBAR_CLASSW, TBS_VERT, 1039);
  SendMessageW(vertical, WM_KEYDOWN, VK_DOWN, 0);
  const auto got = parent.Of(WM_VSCROLL);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wParam, MAKEWPARAM(TB_LINEDOWN, 0));
  EXPECT_EQ(got[0].lParam, reinterpret_cast<LPARAM>(vertical));
}

// The page and line setters answer the previous size; the selection halves are signed 16 bits;
// the tic count follows the range and the frequency.
TEST_F(Trackbar, SizesSelectionAndTics) {
  EXPECT_EQ(SendMessageW(bar, TBM_SETPAGESIZE, 0, 10), 20);
  EXPECT_EQ(Get(TBM_GETPAGESIZE), 10);
  EXPECT_EQ(SendMessageW(bar, TBM_SETLINESIZE, 0, 3), 1);
  EXPECT_EQ(Get(TBM_GETLINESIZE), 3);

  SendMessageW(bar, TBM_SETSEL, TRUE, MAKELONG(static_cast<WORD>(-5), 40));
  EXPECT_EQ(Get(TBM_GETSELSTART), -5);
  EXPECT_EQ(Get(TBM_GETSELEND), 40);
  SendMessageW(bar, TBM_SETSELSTART, TRUE, 70000);
  SendMessageW(bar, TBM_SETSELEND, TRUE, 80000);
  EXPECT_EQ(Get(TBM_GETSELSTART), 70000);
  EXPECT_EQ(Get(TBM_GETSELEND), 80000);
  SendMessageW(bar, TBM_CLEARSEL, TRUE, 0);
  EXPECT_EQ(Get(TBM_GETSELSTART), 0);
  EXPECT_EQ(Get(TBM_GETSELEND), 0);

  struct Tics {
    WPARAM frequency;
    LRESULT count;
  };
  for (const Tics& t : {Tics{1, 101}, Tics{10, 11}, Tics{0, 2}}) {
    SendMessageW(bar, TBM_SETTICFREQ, t.frequency, 0);
    EXPECT_EQ(Get(TBM_GETNUMTICS), t.count) << t.frequency;
  }
  EXPECT_EQ(SendMessageW(bar, TBM_SETTIC, 0, 5), TRUE);
  EXPECT_EQ(Get(TBM_CLEARTICS), 0);
  EXPECT_TRUE(parent.Of(WM_HSCROLL).empty());
}

}  // namespace
}  // namespace ombrix::ui
