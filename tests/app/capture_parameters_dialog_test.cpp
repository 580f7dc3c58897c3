// The Capture Parameters dialog on the real windowing core (headless), run modally from its
// template and driven with a user's gestures; the framework's camera list holds two cameras.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/capture_parameters_dialog.h"
#include "app/resources/app_resources.h"
#include "app/resources/resource_ids.h"
#include "platform/kernel/debug_output.h"
#include "platform/kernel/device_manager.h"
#include "platform/ui/ui.h"
#include "platform/win/wstring.h"
#include "tests/capture/framework/capture_framework_inspector.h"

namespace {

using ombrix::kernel::testing::DebugOutputCapture;
using Texts = std::vector<std::u16string>;
namespace input = ombrix::ui::input;

char g_testInstanceAnchor;
HINSTANCE TestInstance() { return reinterpret_cast<HINSTANCE>(&g_testInstanceAnchor); }

constexpr UINT kRunScript = WM_APP + 1;
// Carries the script from RunDialog to ScriptedProc, which moves it out before running it, so one
// dialog can be scripted at a time.
std::function<void(HWND)> g_script;

// The dialog's own procedure, with the test's gestures run once the set-up is done, from inside
// the modal loop as a user's would be.
INT_PTR ScriptedProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunScript) {
    std::function<void(HWND)> script = std::move(g_script);
    script(dialog);
    // A script that forgot to end the dialog must not hang the test.
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    return TRUE;
  }
  const INT_PTR result = ombrix::app::CaptureParametersDlgProc(dialog, message, wParam, lParam);
  // Posted, not sent: WM_INITDIALOG is handled before the modal loop starts, so the message waits
  // in the queue until the loop runs, when the real procedure has already filled the controls.
  if (message == WM_INITDIALOG) PostMessageW(dialog, kRunScript, 0, 0);
  return result;
}

// Returns what the dialog ended with, IDOK or IDCANCEL in these tests, once the modal loop is
// done.
INT_PTR RunDialog(std::function<void(HWND)> script) {
  g_script = std::move(script);
  return DialogBoxParamW(TestInstance(), MAKEINTRESOURCE(IDD_CAPTURE_PARAMETERS), nullptr, ScriptedProc, 0);
}

HWND Item(HWND dialog, WORD id) { return GetDlgItem(dialog, id); }

std::u16string ComboItem(HWND dialog, int index) {
  // CB_GETLBTEXT takes no buffer size, so an item must fit in 64 characters with its terminator.
  // For a bad index the zeroed buffer yields an empty string.
  WCHAR text[64] = {};
  SendDlgItemMessageW(dialog, IDC_DRIVER_COMBO, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}

std::u16string ItemText(HWND dialog, WORD id) {
  WCHAR text[512] = {};
  GetDlgItemTextW(dialog, id, text, 512);
  return text;
}

// Replaces an edit box's text by typing, as a user who selected all and typed over it.
void TypeInto(HWND dialog, WORD id, std::u16string_view text) {
  // Typed characters go to the control with the focus, so the box must get it before the typing
  // starts. A failed ASSERT leaves just this helper; the calling script goes on.
  SetDlgItemTextW(dialog, id, u"");
  ASSERT_TRUE(input::Focus(Item(dialog, id)));
  ASSERT_TRUE(input::TypeText(text));
}

class CaptureParametersDialogTest : public ::testing::Test {
 protected:
  // One discovery run (500 ms) serves the suite.
  static void SetUpTestSuite() {
    // Static, so the override stays in force after this function returns. GoogleTest calls the
    // function once per suite and the derived fixtures below inherit it, so each of their suites
    // fills the camera list anew.
    static ombrix::kernel::testing::DeviceTableOverride devices{DEVCLASS_CAMERA_GUID, {u"CAM1:", u"CAM2:"}};
    ASSERT_EQ(g_CaptureFramework.InitCameraDriverList(), S_OK);
  }
  void SetUp() override {
    ombrix::app::RegisterAppResources(TestInstance());
    // Stale choices of an earlier opening, which set-up must replace.
    g_ComponentFlags = 0x12345678;
    // The inspector hands out the framework's own field, so this assignment plants the value
    // without going through the combo box.
    inspect_.SelectedCamera() = 1;
    WcsCopy(g_StillFilePattern, FILE_PATTERN_CHARS, u"old%d.jpg");
    WcsCopy(g_VideoFilePattern, FILE_PATTERN_CHARS, u"old%d.asf");
  }
  void TearDown() override { ombrix::ui::UnregisterResources(TestInstance()); }

  CaptureFrameworkInspector inspect_{g_CaptureFramework};
  // Starts recording before SetUp but after the suite's discovery, so an empty list means that
  // neither set-up nor the dialog wrote a line.
  DebugOutputCapture capture_;
};

TEST_F(CaptureParametersDialogTest, OpensOnTheDefaultsAndOkTakesThem) {
  const INT_PTR result = RunDialog([this](HWND dialog) {
    // These checks run before the first gesture, so they show what the dialog's set-up put in
    // place of the stale values.
    EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_DRIVER_COMBO, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(ComboItem(dialog, 0), u"CAM1:");
    EXPECT_EQ(ComboItem(dialog, 1), u"CAM2:");
    EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_DRIVER_COMBO, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(inspect_.SelectedCamera(), 0);
    EXPECT_EQ(ItemText(dialog, IDC_STILL_PATTERN_EDIT), u"test%d.jpg");
    EXPECT_EQ(ItemText(dialog, IDC_STREAM_PATTERN_EDIT), u"test%d.asf");
    // 87 is 0x57 = 0x01 + 0x02 + 0x04 + 0x10 + 0x40, one bit for each of the five boxes expected
    // to be checked.
    EXPECT_EQ(g_ComponentFlags, 87u);
    const WORD checked[] = {IDC_VIDEO_CAPTURE_CHECK, IDC_VIDEO_RENDERER_CHECK, IDC_STILL_IMAGE_SINK_CHECK,
                            IDC_FILE_MUX_CHECK, IDC_VIDEO_ENCODER_CHECK};
    const WORD unchecked[] = {IDC_INTELLICONNECT_CHECK, IDC_AUDIO_CAPTURE_CHECK, IDC_AUDIO_ENCODER_CHECK,
                              IDC_SIMULTANEOUS_CONTROL_CHECK};
    for (WORD id : checked) EXPECT_EQ(IsDlgButtonChecked(dialog, id), BST_CHECKED) << id;
    for (WORD id : unchecked) EXPECT_EQ(IsDlgButtonChecked(dialog, id), BST_UNCHECKED) << id;
    input::Click(Item(dialog, IDC_OK_BUTTON));
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(g_ComponentFlags, 87u);
  EXPECT_EQ(inspect_.SelectedCamera(), 0);
  EXPECT_EQ(WcsCmp(g_StillFilePattern, u"test%d.jpg"), 0);
  EXPECT_EQ(WcsCmp(g_VideoFilePattern, u"test%d.asf"), 0);
  EXPECT_TRUE(capture_.Texts().empty());
}

// Both expected values count from the default 0x57 that set-up writes. A box that starts checked
// loses its bit on the first click, as in 0x57 - 0x10 = 0x47 for FileMux; AudioCapture starts
// clear and gains one, 0x57 + 0x20 = 0x77. The second click leads back to 0x57.
struct CheckBoxCase {
  const char* name;
  WORD id;
  DWORD afterOneClick;
  DWORD afterTwoClicks;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const CheckBoxCase& c, std::ostream* os) { *os << c.name; }

// Each click writes the box's bit at once; the plain Intelliconnect box never checks itself, so
// its bit is only ever cleared.
const CheckBoxCase kCheckBoxCases[] = {
    {"VideoCapture", IDC_VIDEO_CAPTURE_CHECK, 0x56, 0x57},
    {"StillImageSink", IDC_STILL_IMAGE_SINK_CHECK, 0x55, 0x57},
    {"VideoRenderer", IDC_VIDEO_RENDERER_CHECK, 0x53, 0x57},
    {"Intelliconnect", IDC_INTELLICONNECT_CHECK, 0x57, 0x57},
    {"FileMux", IDC_FILE_MUX_CHECK, 0x47, 0x57},
    {"AudioCapture", IDC_AUDIO_CAPTURE_CHECK, 0x77, 0x57},
    {"VideoEncoder", IDC_VIDEO_ENCODER_CHECK, 0x17, 0x57},
    {"AudioEncoder", IDC_AUDIO_ENCODER_CHECK, 0xD7, 0x57},
    {"SimulControl", IDC_SIMULTANEOUS_CONTROL_CHECK, 0x80000057, 0x57},
};

class CaptureParametersCheckBoxTest : public CaptureParametersDialogTest,
                                      public ::testing::WithParamInterface<CheckBoxCase> {};

TEST_P(CaptureParametersCheckBoxTest, EachClickWritesTheBoxsBit) {
  const CheckBoxCase& c = GetParam();
  DWORD afterOne = 0;
  DWORD afterTwo = 0;
  UINT stateAfterOne = 0;
  RunDialog([&](HWND dialog) {
    input::Click(Item(dialog, c.id));
    // Read before OK is clicked, which shows that the flags don't wait for it.
    afterOne = g_ComponentFlags;
    stateAfterOne = IsDlgButtonChecked(dialog, c.id);
    input::Click(Item(dialog, c.id));
    afterTwo = g_ComponentFlags;
    input::Click(Item(dialog, IDC_OK_BUTTON));
  });
  EXPECT_EQ(afterOne, c.afterOneClick);
  // A bit outside 0x57 means the box was clear and is now checked: 0x77 & ~0x57 = 0x20. For 0x53
  // the result is 0, the box having just been unchecked; for Intelliconnect it is 0 as well,
  // because that box stays clear.
  EXPECT_EQ(stateAfterOne, (c.afterOneClick & ~0x57u) ? BST_CHECKED : BST_UNCHECKED);
  EXPECT_EQ(afterTwo, c.afterTwoClicks);
}

INSTANTIATE_TEST_SUITE_P(Boxes, CaptureParametersCheckBoxTest, ::testing::ValuesIn(kCheckBoxCases),
                         [](const ::testing::TestParamInfo<CheckBoxCase>& info) { return std::string(info.param.name); });

// A selection made elsewhere stands until the combo box says anything at all.
TEST_F(CaptureParametersDialogTest, EveryComboNotificationSelectsTheCurrentItemsCamera) {
  RunDialog([this](HWND dialog) {
    HWND combo = Item(dialog, IDC_DRIVER_COMBO);
    ASSERT_TRUE(input::SelectComboItem(combo, 1));
    EXPECT_EQ(inspect_.SelectedCamera(), 1);
    // The order matters, as each gesture starts where the one before left off: the focus must
    // leave the combo box before it can return, the list must open before it can close, and typing
    // needs the focus back in the combo box.
    const std::pair<const char*, std::function<void()>> gestures[] = {
        {"leave", [&] { input::Focus(Item(dialog, IDC_STILL_PATTERN_EDIT)); }},
        {"focus", [&] { input::Focus(combo); }},
        {"open the list", [&] { input::OpenComboList(combo); }},
        {"close the list", [&] { input::CloseComboList(combo); }},
        {"type", [&] { input::TypeText(u"x"); }},
    };
    for (const auto& [name, gesture] : gestures) {
      // The camera is changed behind the combo box's back while item 1 stays current, so a return
      // to 1 proves that the gesture's notification did the selecting.
      inspect_.SelectedCamera() = 0;
      gesture();
      EXPECT_EQ(inspect_.SelectedCamera(), 1) << name;
    }
    input::Click(Item(dialog, IDC_OK_BUTTON));
  });
  EXPECT_EQ(inspect_.SelectedCamera(), 1);
  EXPECT_TRUE(capture_.Texts().empty());
}

TEST_F(CaptureParametersDialogTest, NoCurrentSelectionFailsAndKeepsTheCamera) {
  RunDialog([](HWND dialog) {
    HWND combo = Item(dialog, IDC_DRIVER_COMBO);
    ASSERT_TRUE(input::SelectComboItem(combo, 1));
    ASSERT_TRUE(input::Focus(combo));
    // Clearing the selection by message raises no CBN_SELCHANGE, so the failure comes later, from
    // the focus change.
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    input::Focus(Item(dialog, IDC_STILL_PATTERN_EDIT));  // one notification: CBN_KILLFOCUS
    input::Click(Item(dialog, IDC_OK_BUTTON));
  });
  EXPECT_EQ(inspect_.SelectedCamera(), 1);
  EXPECT_EQ(capture_.Texts(), (Texts{u"Vantrel: Selecting the camera device failed."}));
}

TEST_F(CaptureParametersDialogTest, OkCutsThePatternsToTheirBuffers) {
  const std::u16string longPattern(300, u'v');
  RunDialog([&](HWND dialog) {
    TypeInto(dialog, IDC_STILL_PATTERN_EDIT, u"shot%d.jpg");
    TypeInto(dialog, IDC_STREAM_PATTERN_EDIT, longPattern);
    EXPECT_EQ(ItemText(dialog, IDC_STREAM_PATTERN_EDIT), longPattern);  // the box itself holds all 300
    input::Click(Item(dialog, IDC_OK_BUTTON));
  });
  EXPECT_EQ(WcsCmp(g_StillFilePattern, u"shot%d.jpg"), 0);
  // One place goes to the terminator, so FILE_PATTERN_CHARS - 1 characters remain. The comparison
  // relies on that terminator too, since the string is read up to it.
  EXPECT_EQ(std::u16string(g_VideoFilePattern), longPattern.substr(0, FILE_PATTERN_CHARS - 1));
}

TEST_F(CaptureParametersDialogTest, TheCloseBoxKeepsThePatternsButNotTheChoices) {
  const INT_PTR result = RunDialog([](HWND dialog) {
    TypeInto(dialog, IDC_STILL_PATTERN_EDIT, u"shot%d.jpg");
    input::Click(Item(dialog, IDC_VIDEO_RENDERER_CHECK));
    input::SelectComboItem(Item(dialog, IDC_DRIVER_COMBO), 1);
    input::PressCloseBox(dialog);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(WcsCmp(g_StillFilePattern, u"old%d.jpg"), 0);
  EXPECT_EQ(WcsCmp(g_VideoFilePattern, u"old%d.asf"), 0);
  // The flags and the camera were written as the gestures happened, and closing doesn't take them
  // back: 0x57 - 0x04 = 0x53.
  EXPECT_EQ(g_ComponentFlags, 0x53u);
  EXPECT_EQ(inspect_.SelectedCamera(), 1);
}

// A suite of its own, since it empties the list that the suites above enumerate once.
class CaptureParametersWithoutCamerasTest : public CaptureParametersDialogTest {
 protected:
  void SetUp() override {
    // The base goes first to plant its stale values, among them camera 1, which the test expects
    // to survive.
    CaptureParametersDialogTest::SetUp();
    inspect_.CameraList().Clear();
  }
};

TEST_F(CaptureParametersWithoutCamerasTest, TheComboStaysEmptyAndNothingIsSelected) {
  RunDialog([](HWND dialog) {
    EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_DRIVER_COMBO, CB_GETCOUNT, 0, 0), 0);
    input::Click(Item(dialog, IDC_OK_BUTTON));
  });
  EXPECT_EQ(inspect_.SelectedCamera(), 1);
  EXPECT_EQ(g_ComponentFlags, 87u);
  // Set-up's own selection fails, and so does each focus notification of the empty combo box.
  const Texts texts = capture_.Texts();
  // A lower bound, because the number of focus notifications isn't fixed here; it also guards the
  // access to texts[0].
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[0], u"Vantrel: Retrieving the driver list failed.");
  for (size_t i = 1; i < texts.size(); ++i) EXPECT_EQ(texts[i], u"Vantrel: Selecting the camera device failed.");
}

}  // namespace
