// Modal dialogs from templates: geometry, the nested loop and its result, message boxes.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/ui.h"
#include "tests/platform/ui/recorder_window.h"

namespace ombrix::ui {
namespace {

using testing::RecorderWindow;

// Runs modal dialogs and message boxes and checks their results once they have closed.
// DialogBoxParamW and MessageBoxW block until the dialog ends, so whatever must happen meanwhile
// is queued beforehand, as a posted kStep or a timer, and is dispatched by the nested loop. The
// dialog procedures write what they see through g_run into the fixture's DialogRun, which the test
// reads after the call returns. The MessageBox tests use no fixture: their timer callbacks close
// the box or press a key, and the answer is the call's own result.
HINSTANCE const kInstance = reinterpret_cast<HINSTANCE>(0x4E00);
constexpr UINT kDialogId = 149;
constexpr int kOk = 1013;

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

struct DialogRun {
  LPARAM param = 0;
  HWND dialog = nullptr;
  bool ownerDisabledInside = false;
  std::vector<RECT> rects;  // relative to the dialog's top-left, in the template's order of IDs below
  int boxAnswer = -1;
  bool outerDisabledUnderBox = false;
  std::u16string boxText;
};
// Set by the fixture for the length of one test. The dialog procedures use it without a null
// check, so they may run only inside a Dialogs test.
DialogRun* g_run = nullptr;
constexpr UINT kStep = WM_USER + 7;
// This order is also the order of DialogRun::rects and must match the expected array in the
// geometry test. The static label shares no usable ID (0xFFFF) and is not measured.
const int kIds[] = {1038, 1165, 1166, kOk};

INT_PTR GeometryProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      g_run->param = lParam;
      g_run->dialog = dlg;
      // Posted, not sent: the step then runs from the modal loop, after WM_INITDIALOG has
      // returned.
      PostMessageW(dlg, kStep, 0, 0);
      return TRUE;
    case kStep: {
      g_run->ownerDisabledInside = !IsWindowEnabled(GetWindow(dlg, GW_OWNER));
      RECT d{};
      GetWindowRect(dlg, &d);
      for (int id : kIds) {
        RECT r{};
        GetWindowRect(GetDlgItem(dlg, id), &r);
        // Taking off the dialog's corner makes the numbers independent of where the dialog was
        // placed.
        g_run->rects.push_back(RECT{r.left - d.left, r.top - d.top, r.right - d.left, r.bottom - d.top});
      }
      input::Click(GetDlgItem(dlg, kOk));  // a user's click on OK ends the dialog below
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == kOk) EndDialog(dlg, 1234);
      return TRUE;
    default:
      return FALSE;
  }
}

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    ResourceSet set;
    set.dialogs = {{kDialogId, PropertyRowTemplate()}};
    RegisterResources(kInstance, set);
    g_run = &run;
  }
  void TearDown() override {
    UnregisterResources(kInstance);
    // The record dies with the fixture, so the pointer must not outlive the test.
    g_run = nullptr;
  }
  DialogRun run;
  RecorderWindow owner;
};

TEST_F(Dialogs, ControlsSitAtTheTemplatePixelsAndEndDialogsValueIsReturned) {
  // Returns only after GeometryProc has called EndDialog; the 99 reaches it as the lParam of
  // WM_INITDIALOG.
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
  // Both edges are converted and rounded down, not the size: the trackbar's bottom is (13 + 11) *
  // 13 / 8 = 39, while adding a converted height, 21 + 17, would give 38.
  const Px expected[] = {{82, 21, 304, 39}, {327, 21, 370, 40}, {403, 21, 424, 39}, {129, 195, 204, 217}};
  // Fatal on a mismatch, since the loop below indexes expected by the recorded count.
  ASSERT_EQ(run.rects.size(), std::size(expected));
  for (size_t i = 0; i < run.rects.size(); ++i) {
    const RECT& r = run.rects[i];
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
              (std::vector<LONG>{expected[i].left, expected[i].top, expected[i].right, expected[i].bottom}))
        << kIds[i];
  }
}

// Only kDialogId is registered, so 500 finds no template. The call must fail without leaving the
// owner disabled, which would lock the user out of it.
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
      // Must be started before MessageBoxW, which does not return until this timer has answered
      // the box.
      SetTimer(dlg, 1, 10, nullptr);
      g_run->boxAnswer = MessageBoxW(dlg, u"Already Video Recording", u"Ombrix", MB_OK | MB_ICONINFORMATION);
      EndDialog(dlg, 5);
      return TRUE;
    case WM_TIMER: {
      if (wParam != 1) return FALSE;
      // A timer repeats until killed; stopping it first makes the answer a single one.
      KillTimer(dlg, 1);
      g_run->outerDisabledUnderBox = !IsWindowEnabled(dlg);
      // The outer dialog is open too, so the title is needed to tell the box from it.
      HWND box = FindWindowW(kDialogClass, u"Ombrix");
      WCHAR text[64] = {};
      GetDlgItemTextW(box, kMessageBoxTextId, text, 64);
      g_run->boxText = text;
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
  EXPECT_EQ(FindWindowW(kDialogClass, nullptr), nullptr);
}

// A timer without a window gets an ID chosen by SetTimer, so the callback stops it by the ID it is
// handed.
void CALLBACK CloseTheBox(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  PostMessageW(FindWindowW(kDialogClass, u"Ombrix"), WM_CLOSE, 0, 0);
}

// The box has only an OK button, so closing it has no Cancel to report and gives IDOK.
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

// A timer callback takes no argument of the caller's, so the key comes through g_boxKey.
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
    // Set before the timer starts, as the callback reads it while MessageBoxW is blocking.
    g_boxKey = c.key;
    SetTimer(nullptr, 0, 10, PressTheKey);
    EXPECT_EQ(MessageBoxW(nullptr, u"Verify Camera is Connected", u"Ombrix", c.type), c.answer);
    // A box left open here could be mistaken for the next case's.
    EXPECT_EQ(FindWindowW(kDialogClass, nullptr), nullptr);
  }
}

}  // namespace
}  // namespace ombrix::ui
