// Control models and their notifications, driven through the input entry points.
#include <gtest/gtest.h>

#include "platform/ui/ui.h"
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

}  // namespace
}  // namespace ombrix::ui
