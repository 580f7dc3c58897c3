// Modal dialogs from templates: geometry, the nested loop and its result, message boxes.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/ui.h"
#include "tests/platform/ui/recorder_window.h"

namespace ombrix::ui {
namespace {

using testing::RecorderWindow;

// An arbitrary non-null handle that serves as a key: RegisterResources, DialogBoxParamW and
// UnregisterResources must be given the same value, or the template is not found.
HINSTANCE const kInstance = reinterpret_cast<HINSTANCE>(0x4E00);
constexpr UINT kDialogId = 149;
constexpr int kOk = 1013;

// Positions and sizes are in dialog units, not pixels. The expected pixels in the geometry test
// are worked out from these numbers and the 8-point font, so a change here changes them too.
DialogTemplate PropertyRowTemplate() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.cx = 291;
  t.cy = 142;
  t.caption = u"Camera Video  Properties";
  t.fontName = u"Sans Serif";
  t.pointSize = 8;
  t.items = {
      {u"STATIC", 0, u"Brightness", 0xFFFF, SS_LEFT | WS_VISIBLE, 0, 7, 13, 40, 8},
      {TRACKBAR_CLASSW, 0, u"", 1038, TBS_BOTH | TBS_NOTICKS | WS_VISIBLE | WS_TABSTOP, 0, 55, 13, 148, 11},
      {u"", kEditAtom, u"", 1165, ES_AUTOHSCROLL | WS_VISIBLE | WS_TABSTOP, 0, 218, 13, 29, 12},
      {u"BUTTON", 0, u"", 1166, BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP, 0, 269, 13, 14, 11},
      {u"BUTTON", 0, u"OK", kOk, BS_DEFPUSHBUTTON | WS_VISIBLE | WS_TABSTOP, 0, 86, 120, 50, 14},
  };
  return t;
}

// Filled by the dialog procedures while the modal loop runs and checked after DialogBoxParamW has
// returned, when the windows themselves are gone.
struct DialogRun {
  LPARAM param = 0;
  HWND dialog = nullptr;
  bool ownerDisabledInside = false;
  std::vector<RECT> rects;  // relative to the dialog's top-left, in the template's order of IDs below
  // Starts at a value that no button answers with, so a box that never ran cannot pass for an
  // answered one.
  int boxAnswer = -1;
  bool outerDisabledUnderBox = false;
  std::u16string boxText;
};
// A dialog procedure is a plain function, so it reaches its test through this pointer.
// GeometryProc and OuterProc use it without a null check and may run only inside the Dialogs
// fixture, which sets and clears it.
DialogRun* g_run = nullptr;
// Kept clear of DM_GETDEFID and DM_SETDEFID, which take the first two values from WM_USER in a
// dialog.
constexpr UINT kStep = WM_USER + 7;
// The order must match the rows of `expected` in the geometry test, which compares by index.
const int kIds[] = {1038, 1165, 1166, kOk};

INT_PTR GeometryProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      g_run->param = lParam;
      g_run->dialog = dlg;
      // Posted, not done here: the measuring has to wait until the modal loop dispatches messages,
      // when creation is over and the owner is disabled.
      PostMessageW(dlg, kStep, 0, 0);
      return TRUE;
    case kStep: {
      g_run->ownerDisabledInside = !IsWindowEnabled(GetWindow(dlg, GW_OWNER));
      RECT d{};
      GetWindowRect(dlg, &d);
      for (int id : kIds) {
        RECT r{};
        GetWindowRect(GetDlgItem(dlg, id), &r);
        // Screen coordinates are made relative to the dialog's window rectangle, so the result
        // does not depend on where the dialog was placed.
        g_run->rects.push_back(RECT{r.left - d.left, r.top - d.top, r.right - d.left, r.bottom - d.top});
      }
      input::Click(GetDlgItem(dlg, kOk));  // a user's click on OK ends the dialog below
      return TRUE;
    }
    case WM_COMMAND:
      // 1234 is no control's ID, so getting it back proves that the value given to EndDialog is
      // returned and not the command that led to it.
      if (LOWORD(wParam) == kOk) EndDialog(dlg, 1234);
      return TRUE;
    default:
      return FALSE;
  }
}

class Dialogs : public ::testing::Test {
 protected:
  // The template must be registered before a test opens its dialog. The owner window exists
  // already, since it is a member made with the fixture.
  void SetUp() override {
    ResourceSet set;
    set.dialogs = {{kDialogId, PropertyRowTemplate()}};
    RegisterResources(kInstance, set);
    g_run = &run;
  }
  void TearDown() override {
    UnregisterResources(kInstance);
    g_run = nullptr;
  }
  DialogRun run;
  RecorderWindow owner;
};

TEST_F(Dialogs, ControlsSitAtTheTemplatePixelsAndEndDialogsValueIsReturned) {
  // Blocks until EndDialog is called. The 99 arrives as the lParam of WM_INITDIALOG.
  const INT_PTR result = DialogBoxParamW(kInstance, MAKEINTRESOURCE(kDialogId), owner.hwnd(), GeometryProc, 99);
  EXPECT_EQ(result, 1234);
  EXPECT_EQ(run.param, 99);
  EXPECT_TRUE(run.ownerDisabledInside);
  EXPECT_TRUE(IsWindowEnabled(owner.hwnd()));
  EXPECT_FALSE(IsWindow(run.dialog));
  // 8-point base units 6 x 13: x * 6 / 4, y * 13 / 8.
  struct Px {
    LONG left, top, right, bottom;
  };
  // Each edge is converted and cut to a whole pixel on its own, not the size added to the corner.
  // The trackbar's bottom is (13 + 11) * 13 / 8 = 39, while a top of 21 plus a cut height of 17
  // would give 38. Its left is 55 * 6 / 4 = 82 and its right (55 + 148) * 6 / 4 = 304. No caption
  // or frame offset is in these numbers.
  const Px expected[] = {{82, 21, 304, 39}, {327, 21, 370, 40}, {403, 21, 424, 39}, {129, 195, 204, 217}};
  // Stops the test on a mismatch, because the loop below indexes `expected` by the number of
  // recorded rectangles.
  ASSERT_EQ(run.rects.size(), std::size(expected));
  for (size_t i = 0; i < run.rects.size(); ++i) {
    const RECT& r = run.rects[i];
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
              (std::vector<LONG>{expected[i].left, expected[i].top, expected[i].right, expected[i].bottom}))
        << kIds[i];
  }
}

// A dialog that cannot be created must leave the owner enabled, or the program's window would stay
// dead to input with nothing on the screen to close.
TEST_F(Dialogs, MissingTemplateReturnsMinusOne) {
  EXPECT_EQ(DialogBoxParamW(kInstance, MAKEINTRESOURCE(500), owner.hwnd(), GeometryProc, 0), -1);
  EXPECT_TRUE(IsWindowEnabled(owner.hwnd()));
}

// The outer dialog opens a message box; a timer of the outer dialog, dispatched by the box's own
// modal loop, answers it through its OK button as another program would find it.
INT_PTR OuterProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      PostMessageW(dlg, kStep, 0, 0);
      return TRUE;
    case kStep:
      // Must come before MessageBoxW, which returns only once the box is answered: the timer is
      // what answers it.
      SetTimer(dlg, 1, 10, nullptr);
      g_run->boxAnswer = MessageBoxW(dlg, u"Already Video Recording", u"Ombrix", MB_OK | MB_ICONINFORMATION);
      EndDialog(dlg, 5);
      return TRUE;
    case WM_TIMER: {
      if (wParam != 1) return FALSE;
      // A timer repeats until it is killed, and a second tick would look for a box that has
      // already been answered.
      KillTimer(dlg, 1);
      g_run->outerDisabledUnderBox = !IsWindowEnabled(dlg);
      // The outer dialog has the same window class, so the title is what tells the box from it.
      HWND box = FindWindowW(kDialogClass, u"Ombrix");
      WCHAR text[64] = {};
      GetDlgItemTextW(box, kMessageBoxTextId, text, 64);
      g_run->boxText = text;
      // Goes through the button itself, so the box ends by its own command handling and
      // MessageBoxW in the kStep case returns IDOK.
      SendMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

TEST_F(Dialogs, MessageBoxInsideAModalDialogIsAnsweredThroughItsOkButton) {
  EXPECT_EQ(DialogBoxParamW(kInstance, MAKEINTRESOURCE(kDialogId), owner.hwnd(), OuterProc, 0), 5);
  EXPECT_EQ(run.boxAnswer, IDOK);
  EXPECT_TRUE(run.outerDisabledUnderBox);
  EXPECT_EQ(run.boxText, u"Already Video Recording");
  // A null title matches any window of the class, so this covers both the box and the outer
  // dialog.
  EXPECT_EQ(FindWindowW(kDialogClass, nullptr), nullptr);
}

// A timer without a window has its ID assigned by SetTimer, so the ID to kill is the one handed in
// here. WM_CLOSE is posted, which lets the callback return before the box handles it.
void CALLBACK CloseTheBox(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  PostMessageW(FindWindowW(kDialogClass, u"Ombrix"), WM_CLOSE, 0, 0);
}

// A box with OK alone has no Cancel to answer with, so closing it counts as OK.
TEST(MessageBox, WithoutOwnerClosingAnswersOk) {
  SetTimer(nullptr, 0, 10, CloseTheBox);
  EXPECT_EQ(MessageBoxW(nullptr, u"Verify Camera is Connected", u"Ombrix", MB_OK | MB_ICONINFORMATION), IDOK);
  EXPECT_EQ(FindWindowW(kDialogClass, nullptr), nullptr);
}

}  // namespace
}  // namespace ombrix::ui

namespace ombrix::ui {
namespace {

// The key a timer presses in the open message box, as a user at the keyboard would.
UINT g_boxKey = 0;

// The key goes to whatever has the focus, so these cases also depend on the box giving the focus
// to its default button when it opens.
void CALLBACK PressTheKey(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  input::PressKey(g_boxKey);
}

TEST(MessageBox, KeysAnswerAsTheButtonsAndTheCloseBoxDo) {
  struct Case {
    const char* what;
    UINT type;
    UINT key;
    int answer;
  };
  // The two MB_DEFBUTTON2 rows belong together: Enter follows the default button and Space the
  // focused one, and both giving IDNO shows that the flag moves the two of them.
  const Case cases[] = {
      {"Escape without Cancel answers as the close box", MB_OK, VK_ESCAPE, IDOK},
      {"Escape is Cancel", MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
      {"Enter presses the default button", MB_OK, VK_RETURN, IDOK},
      {"Enter presses the second when it is the default", MB_YESNO | MB_DEFBUTTON2, VK_RETURN, IDNO},
      {"Space presses the focused button", MB_OK, VK_SPACE, IDOK},
      {"Space on the first of two", MB_OKCANCEL, VK_SPACE, IDOK},
      {"Space on the default second", MB_YESNO | MB_DEFBUTTON2, VK_SPACE, IDNO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set before the timer is started, since the callback reads it from inside MessageBoxW.
    g_boxKey = c.key;
    SetTimer(nullptr, 0, 10, PressTheKey);
    EXPECT_EQ(MessageBoxW(nullptr, u"Verify Camera is Connected", u"Ombrix", c.type), c.answer);
    EXPECT_EQ(FindWindowW(kDialogClass, nullptr), nullptr);
  }
}

}  // namespace
}  // namespace ombrix::ui

// The dialog keyboard: Escape, Enter and the controls that keep those keys, each pressed through
// the input entry points inside a running modal dialog.
namespace ombrix::ui {
namespace {

constexpr int kEditId = 1011;
constexpr int kComboId = 1201;
// Command IDs are 16-bit and unsigned, so a negative result cannot be one of them. -1 is left out
// because it is what a dialog that failed to open returns.
constexpr INT_PTR kEndedByCloseBox = -2;
constexpr INT_PTR kNothingPressed = 0;

struct KeyCase {
  const char* what;
  // Appended after the edit and the combo box, in this order.
  std::vector<DialogItemTemplate> buttons;
  DWORD editStyle;
  int focusId;  // 0: the dialog keeps the focus it got
  UINT key;
  bool openList;      // the combo box has the focus with its list open
  WORD setDefId;      // DM_SETDEFID before the key, 0 for none
  bool handlesClose;  // the procedure takes WM_CLOSE (else the default handling does)
  INT_PTR ended;      // the command that ended the dialog, kEndedByCloseBox or kNothingPressed
};

// Points at the running case for KeyProc, which reads it without a null check, so it must be set
// before the dialog opens.
const KeyCase* g_keyCase = nullptr;
bool g_listOpenAfter = false;
constexpr UINT kPress = WM_USER + 8;
constexpr UINT kSettle = WM_USER + 9;

// All buttons get the same place and overlap, which does no harm because the cases reach them by
// key and not by position.
DialogItemTemplate PushButton(const char16_t* text, WORD id, DWORD kind = BS_PUSHBUTTON) {
  return {u"", kButtonAtom, text, id, kind | WS_VISIBLE | WS_TABSTOP, 0, 10, 60, 50, 14};
}

DialogTemplate KeyTemplate(const KeyCase& c) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
  t.cx = 200;
  t.cy = 90;
  t.caption = u"Keys";
  t.pointSize = 8;
  t.items = {{u"", kEditAtom, u"", kEditId, c.editStyle | WS_VISIBLE | WS_TABSTOP, 0, 10, 10, 80, 12},
             {u"", kComboBoxAtom, u"", kComboId, CBS_DROPDOWN | WS_VISIBLE | WS_TABSTOP, 0, 10, 30, 80, 60}};
  t.items.insert(t.items.end(), c.buttons.begin(), c.buttons.end());
  return t;
}

INT_PTR KeyProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      PostMessageW(dlg, kPress, 0, 0);
      // FALSE keeps the dialog manager from moving the focus to the first tab stop, here the edit.
      // The case with focusId 0 needs the dialog itself to keep it.
      return FALSE;
    case kPress:
      // The focus, the open list and the default button must all be in place before the key is
      // pressed, since the three together decide what it does.
      if (g_keyCase->focusId) input::Focus(GetDlgItem(dlg, g_keyCase->focusId));
      if (g_keyCase->openList) input::OpenComboList(GetDlgItem(dlg, kComboId));
      if (g_keyCase->setDefId) SendMessageW(dlg, DM_SETDEFID, g_keyCase->setDefId, 0);
      input::PressKey(g_keyCase->key);
      PostMessageW(dlg, kSettle, 0, 0);  // after the key's messages
      return TRUE;
    // A dialog still running at this point was not ended by the key. Ending it here turns "nothing
    // pressed" into a result; otherwise the modal loop would never return.
    case kSettle:
      g_listOpenAfter = SendDlgItemMessageW(dlg, kComboId, CB_GETDROPPEDSTATE, 0, 0) != 0;
      EndDialog(dlg, kNothingPressed);
      return TRUE;
    case WM_CLOSE:
      // FALSE leaves the message to the default handling, which sends the IDCANCEL command. That
      // comes back through WM_COMMAND below and ends the dialog with IDCANCEL.
      if (!g_keyCase->handlesClose) return FALSE;
      EndDialog(dlg, kEndedByCloseBox);
      return TRUE;
    case WM_COMMAND:
      // The edit and the combo box report focus and text changes through WM_COMMAND as well, and
      // those must not end the dialog. A command sent without any control has 0 in the high word,
      // which equals BN_CLICKED, so it passes.
      if (HIWORD(wParam) != BN_CLICKED || LOWORD(wParam) == kEditId || LOWORD(wParam) == kComboId) return FALSE;
      EndDialog(dlg, LOWORD(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

TEST(DialogKeys, EscapeIsTheCloseBoxAndEnterPressesTheDefaultButton) {
  // The IDs are deliberately not IDOK and IDCANCEL: a result of 1013 means that the button was
  // found and pressed, while IDOK or IDCANCEL means the standard command.
  const std::vector<DialogItemTemplate> okCancel = {PushButton(u"OK", 1013), PushButton(u"Cancel", 1150)};
  // The Enter rows follow the order of choice: a focused push button, the DM_SETDEFID button, the
  // BS_DEFPUSHBUTTON, the control with IDOK, a button titled OK (case and the & ignored), and at
  // last a bare IDOK command. A multi-line edit or an open list takes the key before any of these.
  const KeyCase cases[] = {
      {"Escape reaches the procedure as the close box", okCancel, 0, kEditId, VK_ESCAPE, false, 0, true,
       kEndedByCloseBox},
      {"Escape left to the default handling is IDCANCEL", okCancel, 0, kEditId, VK_ESCAPE, false, 0, false, IDCANCEL},
      {"Enter on a focused push button presses it", okCancel, 0, 1150, VK_RETURN, false, 0, true, 1150},
      {"Enter presses the BS_DEFPUSHBUTTON",
       {PushButton(u"OK", 1013), PushButton(u"Go", 1197, BS_DEFPUSHBUTTON)},
       0,
       kEditId,
       VK_RETURN,
       false,
       0,
       true,
       1197},
      {"DM_SETDEFID wins over the template's default",
       {PushButton(u"Go", 1197, BS_DEFPUSHBUTTON), PushButton(u"Cancel", 1150)},
       0,
       kEditId,
       VK_RETURN,
       false,
       1150,
       true,
       1150},
      {"without a default the IDOK control",
       {PushButton(u"OK", 1013), PushButton(u"Go", IDOK)},
       0,
       kEditId,
       VK_RETURN,
       false,
       0,
       true,
       IDOK},
      {"without IDOK the button titled OK",
       {PushButton(u"Apply", 3), PushButton(u"&Ok", 1013)},
       0,
       kEditId,
       VK_RETURN,
       false,
       0,
       true,
       1013},
      {"with no OK button at all IDOK is sent", {PushButton(u"Apply", 3)}, 0, kEditId, VK_RETURN, false, 0, true, IDOK},
      {"the dialog itself focused", okCancel, 0, 0, VK_RETURN, false, 0, true, 1013},
      {"a multi-line edit keeps its Enter", okCancel, ES_MULTILINE, kEditId, VK_RETURN, false, 0, true,
       kNothingPressed},
      {"an open list keeps Enter", okCancel, 0, kComboId, VK_RETURN, true, 0, true, kNothingPressed},
      {"an open list keeps Escape", okCancel, 0, kComboId, VK_ESCAPE, true, 0, true, kNothingPressed},
      {"a closed list does not", okCancel, 0, kComboId, VK_ESCAPE, false, 0, true, kEndedByCloseBox},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    g_keyCase = &c;
    // Starts as true so that only kSettle, having read a closed list, can make the check below
    // succeed.
    g_listOpenAfter = true;
    const DialogTemplate t = KeyTemplate(c);
    // The template is passed directly, so no resources are registered and no instance is needed.
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &t, nullptr, KeyProc, 0), c.ended);
    if (c.ended == kNothingPressed) {
      EXPECT_FALSE(g_listOpenAfter) << "the key closed the list";
    }
  }
  g_keyCase = nullptr;
}

// Moving the focus between two edits tells the parent of both, the one left first.
TEST(DialogKeys, MovingTheFocusBetweenEditsNotifiesKillFocusThenSetFocus) {
  RecorderWindow parent;
  HWND first = parent.AddControl(WC_EDIT, WS_VISIBLE | WS_TABSTOP, 1011);
  parent.AddControl(WC_EDIT, WS_VISIBLE | WS_TABSTOP, 1012, u"", 0, 30);
  ASSERT_TRUE(input::Focus(first));
  // Drops the notices of the first focus change, so only those of the move between the edits are
  // compared.
  parent.Clear();
  ASSERT_TRUE(input::Focus(GetDlgItem(parent.hwnd(), 1012)));
  std::vector<std::pair<int, WORD>> notices;
  // The low word holds the control's ID and the high word the notification code.
  for (const testing::Received& r : parent.Of(WM_COMMAND)) notices.emplace_back(LOWORD(r.wParam), HIWORD(r.wParam));
  EXPECT_EQ(notices, (std::vector<std::pair<int, WORD>>{{1011, EN_KILLFOCUS}, {1012, EN_SETFOCUS}}));
}

// The box's icon is the stock icon of its type, in a static left of the text, all above the buttons.
struct IconSeen {
  bool present = false;
  DWORD style = 0;
  HICON icon = nullptr;
  RECT iconRect{}, textRect{}, buttonRect{};
} g_iconSeen;

void CALLBACK LookAtTheIcon(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  HWND box = FindWindowW(kDialogClass, u"Ombrix");
  HWND icon = GetDlgItem(box, kMessageBoxIconId);
  // Reset for each box, so an icon seen in an earlier case cannot be taken for one in this case.
  g_iconSeen = IconSeen{};
  g_iconSeen.present = icon != nullptr;
  if (icon) {
    g_iconSeen.style = static_cast<DWORD>(GetWindowLongW(icon, GWL_STYLE));
    g_iconSeen.icon = reinterpret_cast<HICON>(SendMessageW(icon, STM_GETICON, 0, 0));
    GetWindowRect(icon, &g_iconSeen.iconRect);
  }
  GetWindowRect(GetDlgItem(box, kMessageBoxTextId), &g_iconSeen.textRect);
  GetWindowRect(GetDlgItem(box, IDOK), &g_iconSeen.buttonRect);
  // Comes last, because the click ends the box and its controls can no longer be measured.
  input::Click(GetDlgItem(box, IDOK));
}

TEST(MessageBox, TheIconTypeShowsItsStockIconBesideTheText) {
  struct Case {
    const char* what;
    UINT type;
    LPCWSTR stock;  // null: no icon
  };
  const Case cases[] = {
      {"information", MB_OK | MB_ICONINFORMATION, IDI_INFORMATION},
      {"warning", MB_OK | MB_ICONWARNING, IDI_WARNING},
      {"error", MB_OK | MB_ICONERROR, IDI_ERROR},
      {"question", MB_OK | MB_ICONQUESTION, IDI_QUESTION},
      {"none", MB_OK, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetTimer(nullptr, 0, 10, LookAtTheIcon);
    EXPECT_EQ(MessageBoxW(nullptr, u"Already Video Recording", u"Ombrix", c.type), IDOK);
    ASSERT_EQ(g_iconSeen.present, c.stock != nullptr);
    if (!c.stock) continue;
    // The low five bits of a static control's style are its type; the other bits are flags.
    EXPECT_EQ(g_iconSeen.style & 0x1F, SS_ICON);
    ASSERT_NE(g_iconSeen.icon, nullptr);
    // Loading the same stock icon again must give the same handle, which is what makes this
    // comparison possible.
    EXPECT_EQ(g_iconSeen.icon, LoadIconW(nullptr, c.stock));
    ASSERT_NE(IconData(g_iconSeen.icon), nullptr);
    // A stock name is a small number in the form of a pointer, so it converts back to the icon's
    // ID.
    EXPECT_EQ(IconData(g_iconSeen.icon)->id, static_cast<UINT>(reinterpret_cast<UINT_PTR>(c.stock)));
    EXPECT_LE(g_iconSeen.iconRect.right, g_iconSeen.textRect.left);
    EXPECT_LE(g_iconSeen.iconRect.bottom, g_iconSeen.buttonRect.top);
    EXPECT_LE(g_iconSeen.textRect.bottom, g_iconSeen.buttonRect.top);
  }
}

TEST(MessageBox, OnlyTheStockNumbersLoadWithoutAnInstance) {
  // 101 stands for a program's own icon, which can only be looked up with the instance that holds
  // it.
  EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCE(101)), nullptr);
  EXPECT_NE(LoadIconW(nullptr, IDI_APPLICATION), nullptr);
}

}  // namespace
}  // namespace ombrix::ui
