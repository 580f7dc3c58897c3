// An edit's selection and the clipboard, driven as a user would: keys through the message queue,
// the pointer at character positions, the process-local boards of a program without a display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/clipboard.h"
#include "platform/ui/ui.h"
#include "platform/win/wstring.h"
#include "tests/platform/ui/recorder_window.h"

namespace ombrix::ui {
namespace {

using testing::RecorderWindow;
constexpr UINT kCtrl = input::MOD_KEY_CONTROL;
constexpr UINT kShift = input::MOD_KEY_SHIFT;
constexpr int kId = 1011;

// One user gesture on the edit.
struct Step {
  // The kind decides which of the other fields Perform reads: Release reads none, Type reads only
  // text, and the rest read key, with modifiers used by Key and Press alone.
  enum Kind { Key, Type, Press, Drag, Release, DoublePress, MiddlePress } kind;
  UINT key = 0;  // the virtual key, or the position for the pointer
  UINT modifiers = 0;
  // Not owned, so it must outlive the step; the cases below pass string literals, which do.
  const char16_t* text = u"";
};
Step Key(UINT vk, UINT modifiers = 0) { return {Step::Key, vk, modifiers}; }
Step Type(const char16_t* text) { return {Step::Type, 0, 0, text}; }
Step Press(UINT at, UINT modifiers = 0) { return {Step::Press, at, modifiers}; }
Step Drag(UINT at) { return {Step::Drag, at}; }
Step Release() { return {Step::Release}; }
Step DoublePress(UINT at) { return {Step::DoublePress, at}; }
Step MiddlePress(UINT at) { return {Step::MiddlePress, at}; }

// The buffer holds 63 characters and the terminator, so a longer text would come back cut short.
// Keep the texts of new cases below that.
std::u16string TextOf(HWND edit) {
  WCHAR text[64] = {};
  GetWindowTextW(edit, text, 64);
  return text;
}

// Runs until the queue is empty, so messages posted while handling a key are handled too.
// TranslateMessage matters here: it posts the character message that belongs to a key-down, and a
// later turn of the loop delivers it.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// An ASSERT returns from the function it stands in, which is why this one returns void. A failed
// gesture therefore ends only Perform; the calling test goes on with its next step and its own
// checks.
void Perform(HWND edit, const Step& step) {
  switch (step.kind) {
    case Step::Key:
      ASSERT_TRUE(input::PressKey(step.key, step.modifiers));
      // PressKey leaves its messages in the queue, so without this the edit would be examined
      // before it had seen the key.
      Pump();
      break;
    case Step::Type:
      ASSERT_TRUE(input::TypeText(step.text));
      break;
    case Step::Press:
      ASSERT_TRUE(input::PressInText(edit, step.key, step.modifiers));
      break;
    case Step::Drag:
      ASSERT_TRUE(input::DragInText(edit, step.key));
      break;
    case Step::Release:
      ASSERT_TRUE(input::ReleaseInText(edit));
      break;
    case Step::DoublePress:
      ASSERT_TRUE(input::DoublePressInText(edit, step.key));
      break;
    case Step::MiddlePress:
      ASSERT_TRUE(input::MiddlePressInText(edit, step.key));
      break;
  }
}

// Comparing anchor and caret separately keeps the direction of a selection: 1 to 4 and 4 to 1
// cover the same text but are not equal.
struct Shown {
  std::u16string text;
  LRESULT anchor, caret;
  bool operator==(const Shown&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when an expectation fails, so it must stay in
// the same namespace as Shown.
void PrintTo(const Shown& s, std::ostream* out) {
  *out << '"' << WideToUtf8(s.text) << "\" anchor " << s.anchor << " caret " << s.caret;
}

// EM_GETSEL reports the ends in ascending order and so loses the direction; the caret index brings
// it back. For a selection made from 5 back to 3 it gives 3 and 5 with the caret at 3, so the
// anchor is the other end, 5. With nothing selected both ends are equal and either choice is
// right.
Shown ShownBy(HWND edit) {
  DWORD from = 0, to = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  const LRESULT caret = SendMessageW(edit, EM_GETCARETINDEX, 0, 0);
  const LRESULT anchor = caret == static_cast<LRESULT>(from) ? to : from;
  return {TextOf(edit), anchor, caret};
}

// An edit holding `text` with the focus and the selection anchor..caret.
class EditFixture : public ::testing::Test {
 protected:
  // The anchor may lie after the caret, as in 4 and 1, to start from a backward selection. A style
  // passed here replaces ES_AUTOHSCROLL instead of adding to it.
  HWND Make(const char16_t* text, LONG anchor, LONG caret, DWORD style = ES_AUTOHSCROLL) {
    edit_ = parent_.AddControl(WC_EDIT, style, kId, text);
    // Key steps name no window, so the edit must have the focus before the first of them.
    EXPECT_TRUE(input::Focus(edit_));
    SendMessageW(edit_, EM_SETSEL, static_cast<WPARAM>(anchor), caret);
    // Forgets the notifications caused by the set-up, such as EN_SETFOCUS, so that CommandCodes
    // reports only what the steps cause.
    parent_.Clear();
    return edit_;
  }
  // The boards outlive a single test, so both are reset here; otherwise text copied by one test
  // could satisfy or break the checks of the next.
  void SetUp() override {
    CurrentClipboard().Put(Board::Clipboard, u"");
    CurrentClipboard().Put(Board::Primary, u"");
  }
  RecorderWindow parent_;
  // Holds only the latest edit. A loop that calls Make overwrites it, so the tests work with the
  // handle Make returns.
  HWND edit_ = nullptr;
};

struct GestureCase {
  const char* name;
  const char16_t* text;
  LONG anchor, caret;
  std::vector<Step> steps;
  Shown expected;
};

using EditGestures = EditFixture;

TEST_F(EditGestures, KeysAndPointerSelectAndEdit) {
  // Positions count the gaps between characters from 0. Ctrl and the arrows move by runs:
  // "test%d.jpg" splits into test, %, d, the dot and jpg, so two steps right from 0 stop at 4 and
  // then 5, and a double press at 8 selects 7 to 10. Spaces go with the word before them: from 0
  // in "one  two" one step lands on 5. Left or right without Shift on a selection goes to its edge
  // and no further, so 4 to 1 collapses to 1, not 0.
  const GestureCase cases[] = {
      {"ShiftLeftSelectsBackwards", u"hello", 5, 5, {Key(VK_LEFT, kShift), Key(VK_LEFT, kShift)}, {u"hello", 5, 3}},
      {"ShiftRightStopsAtTheEnd",
       u"hello",
       3,
       3,
       {Key(VK_RIGHT, kShift), Key(VK_RIGHT, kShift), Key(VK_RIGHT, kShift)},
       {u"hello", 3, 5}},
      {"ShiftHomeThenTypeReplaces", u"hello world", 5, 5, {Key(VK_HOME, kShift), Type(u"X")}, {u"X world", 1, 1}},
      {"ShiftEndFromTheMiddle", u"hello", 2, 2, {Key(VK_END, kShift)}, {u"hello", 2, 5}},
      {"ShiftBackAcrossTheAnchor",
       u"hello",
       2,
       2,
       {Key(VK_RIGHT, kShift), Key(VK_LEFT, kShift), Key(VK_LEFT, kShift)},
       {u"hello", 2, 1}},
      {"CtrlAThenTypeReplacesAll", u"test%d.jpg", 3, 3, {Key('A', kCtrl), Type(u"a%d.png")}, {u"a%d.png", 7, 7}},
      {"BackspaceDeletesTheSelection", u"hello", 1, 4, {Key(VK_BACK)}, {u"ho", 1, 1}},
      {"DeleteDeletesABackwardSelection", u"hello", 4, 1, {Key(VK_DELETE)}, {u"ho", 1, 1}},
      {"LeftCollapsesToTheStart", u"hello", 4, 1, {Key(VK_LEFT)}, {u"hello", 1, 1}},
      {"RightCollapsesToTheEnd", u"hello", 1, 4, {Key(VK_RIGHT)}, {u"hello", 4, 4}},
      {"HomeDropsTheSelection", u"hello", 1, 4, {Key(VK_HOME)}, {u"hello", 0, 0}},
      {"CtrlRightStopsAtEachRun",
       u"test%d.jpg",
       0,
       0,
       {Key(VK_RIGHT, kCtrl), Key(VK_RIGHT, kCtrl)},
       {u"test%d.jpg", 5, 5}},
      {"CtrlRightSkipsSpaces", u"one  two", 0, 0, {Key(VK_RIGHT, kCtrl)}, {u"one  two", 5, 5}},
      {"CtrlLeftSkipsSpaces", u"one  two", 8, 8, {Key(VK_LEFT, kCtrl), Key(VK_LEFT, kCtrl)}, {u"one  two", 0, 0}},
      {"CtrlShiftLeftThenTypeReplacesAWord",
       u"test%d.jpg",
       10,
       10,
       {Key(VK_LEFT, kCtrl | kShift), Type(u"png")},
       {u"test%d.png", 10, 10}},
      {"DoublePressSelectsTheWord", u"test%d.jpg", 0, 0, {DoublePress(8)}, {u"test%d.jpg", 7, 10}},
      {"DoublePressAtTheEndTakesTheLastWord", u"ab cd", 0, 0, {DoublePress(5)}, {u"ab cd", 3, 5}},
      {"DoublePressOnSpacesTakesThem", u"ab   cd", 0, 0, {DoublePress(3)}, {u"ab   cd", 2, 5}},
      {"DragSelectsFromThePress", u"hello", 5, 5, {Press(1), Drag(4), Drag(3), Release()}, {u"hello", 1, 3}},
      {"DragBackwardsThenType", u"hello", 5, 5, {Press(4), Drag(1), Release(), Type(u"E")}, {u"hEo", 2, 2}},
      {"MovesAfterTheReleaseSelectNothing", u"hello", 5, 5, {Press(1), Release(), Drag(4)}, {u"hello", 1, 1}},
      {"ShiftPressExtendsFromTheAnchor", u"hello", 1, 1, {Press(4, kShift)}, {u"hello", 1, 4}},
      {"PressBeyondTheEndGoesToTheEnd", u"hello", 0, 0, {Press(99)}, {u"hello", 5, 5}},
  };
  for (const GestureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new edit and destroys it at the end, so no selection or text carries over
    // and the shared id names one living control at a time.
    HWND edit = Make(c.text, c.anchor, c.caret);
    for (const Step& step : c.steps) Perform(edit, step);
    EXPECT_EQ(ShownBy(edit), c.expected);
    DestroyWindow(edit);
  }
}

// Moving the selection is no change of the text: only edits notify.
TEST_F(EditGestures, OnlyTextChangesNotify) {
  HWND edit = Make(u"hello", 5, 5);
  // The closing double press leaves the whole word "hello" selected, which the Backspace below
  // then deletes.
  for (const Step& step : {Key(VK_LEFT, kShift), Key('A', kCtrl), Press(2), Drag(4), Release(), DoublePress(1)})
    Perform(edit, step);
  EXPECT_EQ(parent_.CommandCodes(kId), std::vector<WORD>{});
  Perform(edit, Key(VK_BACK));
  // One deletion gives one pair whatever its length, with EN_UPDATE before EN_CHANGE.
  EXPECT_EQ(parent_.CommandCodes(kId), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
}

struct ClipboardCase {
  const char* name;
  const char16_t* text;
  LONG anchor, caret;
  std::vector<Step> steps;
  // Most cases start from "old", a text no selection here contains, so a board that was left alone
  // can be told from one that was written.
  const char16_t* clipboardBefore;
  Shown expected;
  const char16_t* clipboardAfter;
};

using EditClipboard = EditFixture;

TEST_F(EditClipboard, CopyCutPasteAndClear) {
  // A cut puts the selected text on the board in reading order even when it was selected
  // backwards: 4 to 1 in "hello" gives "ell" and leaves "ho" with the caret at 1. A copy leaves
  // text and selection as they were. Pasting from an empty board must not delete the selection, so
  // 0 to 2 stays selected.
  const ClipboardCase cases[] = {
      {"CtrlCCopies", u"hello", 1, 4, {Key('C', kCtrl)}, u"old", {u"hello", 1, 4}, u"ell"},
      {"CtrlInsertCopies", u"hello", 1, 4, {Key(VK_INSERT, kCtrl)}, u"old", {u"hello", 1, 4}, u"ell"},
      {"CopyWithoutASelectionKeepsTheBoard", u"hello", 2, 2, {Key('C', kCtrl)}, u"old", {u"hello", 2, 2}, u"old"},
      {"CtrlXCuts", u"hello", 4, 1, {Key('X', kCtrl)}, u"old", {u"ho", 1, 1}, u"ell"},
      {"ShiftDeleteCuts", u"hello", 1, 4, {Key(VK_DELETE, kShift)}, u"old", {u"ho", 1, 1}, u"ell"},
      {"CtrlVReplacesTheSelection",
       u"test%d.jpg",
       0,
       10,
       {Key('V', kCtrl)},
       u"shot%d.jpg",
       {u"shot%d.jpg", 10, 10},
       u"shot%d.jpg"},
      {"ShiftInsertPastesAtTheCaret", u"ab", 1, 1, {Key(VK_INSERT, kShift)}, u"XY", {u"aXYb", 3, 3}, u"XY"},
      {"PastingNothingChangesNothing", u"ab", 0, 2, {Key('V', kCtrl)}, u"", {u"ab", 0, 2}, u""},
      {"CtrlAThenCutEmptiesTheField", u"hello", 2, 2, {Key('A', kCtrl), Key('X', kCtrl)}, u"", {u"", 0, 0}, u"hello"},
  };
  for (const ClipboardCase& c : cases) {
    SCOPED_TRACE(c.name);
    HWND edit = Make(c.text, c.anchor, c.caret);
    // Must come before the steps, since a paste reads this text and a copy or cut overwrites it.
    CurrentClipboard().Put(Board::Clipboard, c.clipboardBefore);
    for (const Step& step : c.steps) Perform(edit, step);
    EXPECT_EQ(ShownBy(edit), c.expected);
    EXPECT_EQ(CurrentClipboard().Get(Board::Clipboard), c.clipboardAfter);
    DestroyWindow(edit);
  }
}

// Each message works on the state the one before it left, so the order matters. Clearing "el"
// leaves "hlo" with the caret at 1, the paste puts "ELL" there and moves the caret to 4, and the
// cut of 0 to 1 takes the "h".
TEST_F(EditClipboard, MessagesDoWhatTheKeysDo) {
  HWND edit = Make(u"hello", 1, 3);
  SendMessageW(edit, WM_COPY, 0, 0);
  EXPECT_EQ(CurrentClipboard().Get(Board::Clipboard), u"el");
  SendMessageW(edit, WM_CLEAR, 0, 0);  // deletes without touching the board
  EXPECT_EQ(TextOf(edit), u"hlo");
  CurrentClipboard().Put(Board::Clipboard, u"ELL");
  SendMessageW(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(ShownBy(edit), (Shown{u"hELLlo", 4, 4}));
  SendMessageW(edit, EM_SETSEL, 0, 1);
  SendMessageW(edit, WM_CUT, 0, 0);
  EXPECT_EQ(TextOf(edit), u"ELLlo");
  EXPECT_EQ(CurrentClipboard().Get(Board::Clipboard), u"h");
  // The three pairs belong to the clear, the paste and the cut; the copy and EM_SETSEL add
  // nothing.
  EXPECT_EQ(parent_.CommandCodes(kId),
            (std::vector<WORD>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
}

// A paste keeps what fits the limit and says the field is full; a single-line field takes the
// first line; the style filters a paste as it filters typing.
TEST_F(EditClipboard, PasteFollowsTheLimitAndTheStyle) {
  // The limit counts UTF-16 units of the whole text after the selection is taken out. With limit 5
  // and "abcd" selected from 1 to 3, two units remain and three fit, so "WXYZ" gives "aWXYd". With
  // limit 3 and "ab" one unit is free, but the emoji needs two, so nothing goes in.
  struct Case {
    const char* name;
    DWORD style;
    LONG limit;
    const char16_t* text;
    LONG anchor, caret;
    const char16_t* pasted;
    const char16_t* result;
    std::vector<WORD> codes;
  };
  const std::vector<WORD> changed{EN_UPDATE, EN_CHANGE};
  // EN_MAXTEXT follows the pair when part of the paste went in and stands alone when nothing
  // fitted. A refusal by the style is silent: pasting "2x" into a digits-only field inserts not
  // even the 2 and sends no code.
  const std::vector<WORD> changedToTheLimit{EN_UPDATE, EN_CHANGE, EN_MAXTEXT};
  const Case cases[] = {
      {"FitsWhole", 0, 5, u"ab", 2, 2, u"123", u"ab123", changed},
      {"CutToTheLimit", 0, 5, u"ab", 2, 2, u"123456", u"ab123", changedToTheLimit},
      {"TheReplacedSelectionMakesRoom", 0, 5, u"abcd", 1, 3, u"WXYZ", u"aWXYd", changedToTheLimit},
      {"NothingFits", 0, 2, u"ab", 1, 1, u"123", u"ab", {EN_MAXTEXT}},
      {"NeverHalfASurrogatePair", 0, 3, u"ab", 2, 2, u"\U0001F600", u"ab", {EN_MAXTEXT}},
      {"FirstLineOnly", 0, 100, u"", 0, 0, u"one\r\ntwo", u"one", changed},
      {"FirstLineOfALineFeed", 0, 100, u"", 0, 0, u"one\ntwo", u"one", changed},
      {"MultiLineKeepsAll", ES_MULTILINE, 100, u"", 0, 0, u"one\r\ntwo", u"one\r\ntwo", changed},
      {"DigitsOnlyTakesDigits", ES_NUMBER, 100, u"1", 1, 1, u"23", u"123", changed},
      {"DigitsOnlyRefusesLetters", ES_NUMBER, 100, u"1", 1, 1, u"2x", u"1", {}},
      {"UpperCased", ES_UPPERCASE, 100, u"A", 1, 1, u"bc", u"ABC", changed},
      {"ReadOnlyRefuses", ES_READONLY, 100, u"ab", 0, 2, u"x", u"ab", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND edit = Make(c.text, c.anchor, c.caret, c.style);
    // Sent after Make, so the starting text is already in place and the limit bears on the paste
    // alone.
    SendMessageW(edit, EM_LIMITTEXT, static_cast<WPARAM>(c.limit), 0);
    CurrentClipboard().Put(Board::Clipboard, c.pasted);
    Perform(edit, Key('V', kCtrl));
    EXPECT_EQ(TextOf(edit), c.result);
    EXPECT_EQ(parent_.CommandCodes(kId), c.codes);
    DestroyWindow(edit);
  }
}

// A read-only field may be copied from but not cut; a password field gives nothing away.
TEST_F(EditClipboard, ReadOnlyAndPasswordFields) {
  HWND readOnly = Make(u"secret", 0, 6, ES_READONLY);
  Perform(readOnly, Key('X', kCtrl));
  EXPECT_EQ(TextOf(readOnly), u"secret");
  // The refused cut does not act as a copy either: the board is still as SetUp left it.
  EXPECT_EQ(CurrentClipboard().Get(Board::Clipboard), u"");
  Perform(readOnly, Key('C', kCtrl));
  EXPECT_EQ(CurrentClipboard().Get(Board::Clipboard), u"secret");

  // A marker that differs from both field texts, so a copy out of the password field would show.
  CurrentClipboard().Put(Board::Clipboard, u"kept");
  HWND password = Make(u"hunter2", 0, 7, ES_PASSWORD);
  Perform(password, Key('C', kCtrl));
  // In an ordinary edit a double press offers the word as the primary selection, so this tries the
  // second way the text could get out.
  Perform(password, DoublePress(2));
  EXPECT_EQ(CurrentClipboard().Get(Board::Clipboard), u"kept");
  EXPECT_EQ(CurrentClipboard().Get(Board::Primary), u"");
}

// What a user selects becomes the primary selection; a middle press pastes it where it lands.
// Selecting by program does not take the primary selection.
TEST_F(EditClipboard, PrimarySelection) {
  HWND edit = Make(u"test%d.jpg", 0, 0);
  SendMessageW(edit, EM_SETSEL, 0, 4);
  EXPECT_EQ(CurrentClipboard().Get(Board::Primary), u"");
  // Starts a new selection at 0, replacing the one set by the program; the drag to 4 then covers
  // "test".
  Perform(edit, Press(0));
  Perform(edit, Drag(4));
  EXPECT_EQ(CurrentClipboard().Get(Board::Primary), u"");  // offered on the release
  Perform(edit, Release());
  EXPECT_EQ(CurrentClipboard().Get(Board::Primary), u"test");
  // A double press offers its word at once, with no Release step after it.
  Perform(edit, DoublePress(8));
  EXPECT_EQ(CurrentClipboard().Get(Board::Primary), u"jpg");
  // The double press left its anchor at 7, the start of "jpg", so Shift and Home select from 7
  // back to 0, which is "test%d.".
  Perform(edit, Key(VK_HOME, kShift));
  EXPECT_EQ(CurrentClipboard().Get(Board::Primary), u"test%d.");
  Perform(edit, Key('A', kCtrl));
  EXPECT_EQ(CurrentClipboard().Get(Board::Primary), u"test%d.jpg");

  // Replaces the edit's own text on the board, so the paste below can be told from the selection
  // it came from.
  CurrentClipboard().Put(Board::Primary, u"shot");
  Perform(edit, MiddlePress(4));
  // The whole text was selected, yet the paste does not replace it: "shot" goes in at position 4,
  // where the press landed, and the caret ends after it at 8.
  EXPECT_EQ(ShownBy(edit), (Shown{u"testshot%d.jpg", 8, 8}));
  EXPECT_EQ(CurrentClipboard().Get(Board::Clipboard), u"");  // the clipboard is another board
}

// The pointer gestures take the focus and refuse what is no edit or is disabled.
TEST_F(EditGestures, PointerTakesTheFocusAndOnlyInEdits) {
  HWND edit = Make(u"hello", 0, 0);
  // Its own id keeps its notifications apart from those of the first edit. Adding it must not move
  // the focus, which the assertion below makes sure of.
  HWND other = parent_.AddControl(WC_EDIT, 0, 1012, u"world");
  HWND button = parent_.AddControl(WC_BUTTON, BS_PUSHBUTTON, 1013, u"OK");
  ASSERT_EQ(GetFocus(), edit);
  EXPECT_TRUE(input::PressInText(other, 2));
  EXPECT_EQ(GetFocus(), other);
  EXPECT_EQ(parent_.CommandCodes(1012), (std::vector<WORD>{EN_SETFOCUS}));
  EXPECT_FALSE(input::PressInText(button, 0));
  // The focus has already moved to the other edit, so the last check shows that a refused press
  // leaves it there.
  EnableWindow(edit, FALSE);
  EXPECT_FALSE(input::PressInText(edit, 1));
  EXPECT_EQ(GetFocus(), other);
}

// Tab into an edit of a dialog selects all of it; a click does not.
TEST(EditInDialog, TabSelectsAll) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | DS_SETFONT | WS_VISIBLE;
  t.cx = 140;
  t.cy = 60;
  t.pointSize = 8;
  t.items = {
      {u"", kEditAtom, u"test%d.jpg", 1011, ES_AUTOHSCROLL | WS_VISIBLE | WS_TABSTOP, 0, 5, 5, 100, 14},
      {u"", kEditAtom, u"test%d.asf", 1012, ES_AUTOHSCROLL | WS_VISIBLE | WS_TABSTOP, 0, 5, 25, 100, 14},
  };
  // The procedure returns FALSE for every message and so leaves all handling to the dialog
  // manager; for WM_INITDIALOG this also means that no default focus is set.
  HWND dialog = CreateDialogIndirectParamW(
      nullptr, &t, nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  ASSERT_NE(dialog, nullptr);
  HWND still = GetDlgItem(dialog, 1011);
  HWND video = GetDlgItem(dialog, 1012);
  // Gives the first edit the focus, so that Tab has a place to leave from, and puts its caret at 4
  // for the check at the end.
  ASSERT_TRUE(input::PressInText(still, 4));
  ASSERT_TRUE(input::PressKey(VK_TAB));
  // Pump would not do here: IsDialogMessageW is what turns Tab into a move to the next control
  // with WS_TABSTOP.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) IsDialogMessageW(dialog, &msg);
  EXPECT_EQ(GetFocus(), video);
  // All ten characters are selected, with the anchor at the start and the caret at the end.
  EXPECT_EQ(ShownBy(video), (Shown{u"test%d.asf", 0, 10}));
  EXPECT_EQ(ShownBy(still), (Shown{u"test%d.jpg", 4, 4}));
  DestroyWindow(dialog);
}

}  // namespace
}  // namespace ombrix::ui
