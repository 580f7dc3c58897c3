// The shell's start-up and main window, on the real windowing core (headless), the cameras of a
// test device table and a world of graph doubles. Each test runs discovery once (500 ms).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/capture_format_sync.h"
#include "app/main_window.h"
#include "app/resources/app_resources.h"
#include "app/resources/resource_ids.h"
#include "app/win_main.h"
#include "platform/kernel/debug_output.h"
#include "platform/kernel/device_manager.h"
#include "platform/ui/ui.h"
#include "platform/win/wstring.h"
#include "tests/capture/framework/capture_framework_inspector.h"
#include "tests/capture/framework/graph_world.h"
#include "tests/capture/framework/message_box_answer.h"

namespace {

using ombrix::kernel::testing::DebugOutputCapture;
using ombrix::capture::testing::GraphWorld;
using ombrix::kernel::testing::DeviceTableOverride;
using Texts = std::vector<std::u16string>;

char g_testInstanceAnchor;
HINSTANCE TestInstance() { return reinterpret_cast<HINSTANCE>(&g_testInstanceAnchor); }

// Filled by RecordingProc, which as a window procedure has no test object to write to. The fixture
// doesn't reset these lists, so a test clears the ones it reads before installing the procedure.
std::vector<UINT> g_seenMessages;
std::vector<WORD> g_seenCommands;
std::vector<WPARAM> g_seenKeyDowns;  // virtual keys of WM_KEYDOWN

// Sits in front of WndProc to see what reaches the main window.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Recorded before WndProc handles it, so the list keeps the order of arrival even where WndProc
  // causes further messages.
  g_seenMessages.push_back(message);
  if (message == WM_COMMAND) g_seenCommands.push_back(LOWORD(wParam));
  if (message == WM_KEYDOWN) g_seenKeyDowns.push_back(wParam);
  return CallWindowProcW(WndProc, hwnd, message, wParam, lParam);
}

bool KeyDownSeen(WPARAM key) {
  for (WPARAM k : g_seenKeyDowns)
    if (k == key) return true;
  return false;
}

bool Seen(UINT message) {
  for (UINT m : g_seenMessages)
    if (m == message) return true;
  return false;
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ombrix::app::RegisterAppResources(TestInstance());
    // These start at values other than those the tests expect from a normal creation, which shows
    // that creation wrote them: flags 0 against 0x57, height 0 against the bar's own, old%d.jpg
    // against test%d.jpg.
    g_hCommandBar = nullptr;
    g_CommandBarHeight = 0;
    g_ComponentFlags = 0;
    g_GraphInitialized = FALSE;
    g_NumofCaptureResolutions = 0;
    g_NumofStillResolutions = 0;
    g_CaptureFormatIndex = 0;
    WcsCopy(g_StillFilePattern, FILE_PATTERN_CHARS, u"old%d.jpg");
    // Stale from an earlier window: the start-up sequence must not take it for the owner.
    g_hMainWindow = reinterpret_cast<HWND>(0x5A5A);
  }
  // Kept out of SetUp so a test can first prepare the doubles with a failing class, current
  // formats or a frame rate; creation already builds the graph from them.
  void Create() {
    ASSERT_TRUE(ombrix::app::InitInstance(TestInstance(), SW_SHOWNORMAL));
    ASSERT_NE(g_hMainWindow, nullptr);
  }
  void TearDown() override {
    // The tests that choose Exit have already destroyed the window by now.
    if (IsWindow(g_hMainWindow)) DestroyWindow(g_hMainWindow);
    // Empties the queue, so no message left by this test, a quit message above all, reaches the
    // next test's loop.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    UnregisterClassW(u"OMBRIX", TestInstance());
    ombrix::ui::UnregisterResources(TestInstance());
  }

  // Members are built before SetUp and destroyed after TearDown, so the table and the doubles are
  // in place for the whole life of the window.
  DeviceTableOverride devices_{DEVCLASS_CAMERA_GUID, {u"CAM7:", u"CAM1:"}};
  GraphWorld world_{g_CaptureFramework};
  DebugOutputCapture capture_;
};

TEST_F(MainWindowTest, CreationBuildsTheCommandBarAndTheDefaults) {
  Create();
  WCHAR title[64];
  GetWindowTextW(g_hMainWindow, title, 64);
  EXPECT_EQ(WcsCmp(title, u"Ombrix"), 0);
  WCHAR className[64];
  GetClassNameW(g_hMainWindow, className, 64);
  EXPECT_EQ(WcsCmp(className, u"OMBRIX"), 0);

  ASSERT_NE(g_hCommandBar, nullptr);
  EXPECT_EQ(GetParent(g_hCommandBar), g_hMainWindow);
  EXPECT_EQ(GetDlgCtrlID(g_hCommandBar), IDC_COMMAND_BAR);
  EXPECT_EQ(g_CommandBarHeight, CommandBar_Height(g_hCommandBar));
  EXPECT_GT(g_CommandBarHeight, 0);
  EXPECT_TRUE(IsWindowVisible(g_hCommandBar));
  EXPECT_TRUE(ombrix::ui::CommandBarHasCloseBox(g_hCommandBar));
  EXPECT_EQ(ombrix::ui::CommandBarAdornments(g_hCommandBar), 0u);
  HMENU menu = CommandBar_GetMenu(g_hCommandBar, 0);
  EXPECT_EQ(GetMenuItemCount(menu), 3);

  EXPECT_EQ(g_ComponentFlags, 0x57u);
  EXPECT_EQ(WcsCmp(g_StillFilePattern, u"test%d.jpg"), 0);
  EXPECT_EQ(WcsCmp(g_VideoFilePattern, u"test%d.asf"), 0);
  // Two cameras, the NULL driver second: discovery picked it, creation went back to camera 0.
  WCHAR** names = nullptr;
  LONG count = 0;
  ASSERT_EQ(g_CaptureFramework.GetDriverList(&names, &count), S_OK);
  EXPECT_EQ(count, 2);
  CaptureFrameworkInspector inspect(g_CaptureFramework);
  EXPECT_EQ(inspect.CameraList().GetNullDriverIndex(), 1);
  EXPECT_EQ(inspect.SelectedCamera(), 0);
}

TEST_F(MainWindowTest, CtrlQAndCtrlAAreSwallowedAndExitEndsTheLoopWithZero) {
  Create();
  g_seenMessages.clear();
  g_seenCommands.clear();
  g_seenKeyDowns.clear();
  // Installed after creation, so the lists hold nothing from building the window. The window keeps
  // its behaviour, because RecordingProc hands each message on to WndProc.
  SetWindowLongPtrW(g_hMainWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingProc));
  SetFocus(g_hMainWindow);
  HACCEL accelerators = LoadAcceleratorsW(TestInstance(), MAKEINTRESOURCE(IDR_ACCELERATORS));
  ASSERT_NE(accelerators, nullptr);

  using ombrix::ui::input::MOD_KEY_CONTROL;
  // The input waits in the queue until RunMessageLoop runs below. Exit comes last and ends the
  // loop, which would otherwise go on waiting for messages.
  ASSERT_TRUE(ombrix::ui::input::PressKey('Q', MOD_KEY_CONTROL));
  ASSERT_TRUE(ombrix::ui::input::PressKey('A', MOD_KEY_CONTROL));
  ASSERT_TRUE(ombrix::ui::input::ClickMenuItem(g_hMainWindow, IDM_EXIT));
  EXPECT_EQ(ombrix::app::RunMessageLoop(accelerators), 0);

  // The Ctrl key itself still arrives; the letters never do.
  EXPECT_FALSE(KeyDownSeen('Q'));
  EXPECT_FALSE(KeyDownSeen('A'));
  // A key taken by the accelerator table isn't translated to a character, so no WM_CHAR may appear
  // for either letter.
  EXPECT_FALSE(Seen(WM_CHAR));
  // Each accelerator arrives as a WM_COMMAND in place of its key, in the order pressed.
  EXPECT_EQ(g_seenCommands, (std::vector<WORD>{IDM_CTRL_Q, IDM_CTRL_A, IDM_EXIT}));
  EXPECT_TRUE(Seen(WM_DESTROY));
  EXPECT_FALSE(IsWindow(g_hMainWindow));
  EXPECT_FALSE(IsWindow(g_hCommandBar));
  EXPECT_TRUE(world_.log.Has("put_Owner none"));  // the graph went before the loop ended
  EXPECT_TRUE(world_.log.Has("Stop"));
}

TEST_F(MainWindowTest, AKeyWithoutAnAcceleratorStillReachesTheWindow) {
  Create();
  g_seenMessages.clear();
  g_seenKeyDowns.clear();
  SetWindowLongPtrW(g_hMainWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingProc));
  SetFocus(g_hMainWindow);
  HACCEL accelerators = LoadAcceleratorsW(TestInstance(), MAKEINTRESOURCE(IDR_ACCELERATORS));
  // Without Ctrl the key matches no accelerator, so the loop passes it on as an ordinary key.
  ASSERT_TRUE(ombrix::ui::input::PressKey('Q'));
  ASSERT_TRUE(ombrix::ui::input::ClickMenuItem(g_hMainWindow, IDM_EXIT));
  EXPECT_EQ(ombrix::app::RunMessageLoop(accelerators), 0);
  EXPECT_TRUE(KeyDownSeen('Q'));
}

TEST_F(MainWindowTest, CreationBuildsAndRunsTheGraphBelowTheCommandBar) {
  // Set before Create, because creation reads the current formats back from the pins: 320x240 is
  // the second capability, so the index becomes 1. The still height of -240 must come out as 240
  // in the output below.
  world_.camera->capture->current = ombrix::capture::testing::MakeVideoType(320, 240, 666667);
  world_.camera->still->current = ombrix::capture::testing::MakeVideoType(320, -240, 666667);
  Create();
  EXPECT_EQ(g_GraphInitialized, TRUE);
  EXPECT_EQ(world_.renderer->owner, reinterpret_cast<OAHWND>(g_hMainWindow));
  // The preview's top edge is the command bar's height, which keeps the video from covering the
  // bar.
  EXPECT_TRUE(world_.log.Has("SetWindowPosition 0," + std::to_string(g_CommandBarHeight) + ",640,480"));
  EXPECT_TRUE(world_.log.Has("Load camera CAM7:"));
  EXPECT_EQ(world_.graph->state, State_Running);
  EXPECT_EQ(g_NumofCaptureResolutions, 2u);
  EXPECT_EQ(g_NumofStillResolutions, 2u);
  EXPECT_EQ(g_CaptureFormatIndex, 1);  // the 320x240 capability
  // The still pattern is handed on with its %d in place, while the mux below gets test%d.asf with
  // 0 filled in.
  EXPECT_EQ(world_.log.Starting("Still"), (std::vector<std::string>{"StillMode 2", "StillFileName test%d.jpg"}));
  // The first run names the file, then the pattern is set (no test0.asf here, so the same name).
  EXPECT_EQ(world_.log.Starting("MuxFileName"),
            (std::vector<std::string>{"MuxFileName test0.asf", "MuxFileName test0.asf"}));
  // The list is compared whole, so both the lines and their order are fixed: the graph first, then
  // the file name, then the formats read back for the globals.
  EXPECT_EQ(capture_.Texts(), (Texts{u"CCaptureFramework: m_pAudioEncoderDMO is null\r\n\r\n",
                                     u"Find Ombrix Display",
                                     u"Video save test0.asf\r\n",
                                     u"WndProc : g_NumofCaptureResolutions = 2\r\n",
                                     u"Video Width = 320,Height = 240\r\n",
                                     u"CCaptureFramework: succedd to retrieve the still format.\r\n",
                                     u"Still Width = 320,Height = 240\r\n"}));
}

namespace {

// The renderer's window and picture placements in the log, in order.
std::vector<std::string> Placements(const ombrix::capture::testing::GraphWorld& world) {
  std::vector<std::string> out;
  for (const std::string& call : world.log.Calls()) {
    if (call.rfind("SetWindowPosition", 0) == 0 || call.rfind("SetDestinationPosition", 0) == 0) out.push_back(call);
  }
  return out;
}

RECT RectOf(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

}  // namespace

TEST_F(MainWindowTest, ThePictureIsFittedAfterTheGraphIsBuiltAndOnEverySizeChange) {
  world_.renderer->sourceWidth = 1920;
  world_.renderer->sourceHeight = 1080;
  Create();
  HWND status = GetDlgItem(g_hMainWindow, IDC_STATUS_BAR);
  const LONG statusHeight = status ? RectOf(status).bottom - RectOf(status).top : 0;
  const LONG bar = g_CommandBarHeight;
  const auto at = [](LONG left, LONG top, LONG width, LONG height) {
    return std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(width) + "," +
           std::to_string(height);
  };
  // Init puts the window at the default size first; the main window then takes the size that
  // shows the first picture unscaled, 1920x1080 at the widest first size (1280x720), and the fit
  // fills that area: on the window's WM_SIZE, after the graph is built, and on the WM_SIZE that
  // ends the window's creation.
  RECT client{};
  GetClientRect(g_hMainWindow, &client);
  EXPECT_EQ(client.right, 1280);
  EXPECT_EQ(client.bottom, bar + 720 + statusHeight);
  const std::vector<std::string> fitted = {"SetWindowPosition " + at(0, bar, 1280, 720),
                                           "SetDestinationPosition " + at(0, 0, 1280, 720)};
  std::vector<std::string> expected = {"SetWindowPosition " + at(0, bar, 640, 480)};
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), fitted.begin(), fitted.end());
  std::vector<std::string> placed = Placements(world_);
  std::erase(placed, "SetDestinationPosition 0,0,160,120");  // the framework's own, before the fit
  EXPECT_EQ(placed, expected);

  // Maximised by the user to an area of exactly 16:9: the bars span the new width first, then
  // the picture fills the area.
  world_.log.Clear();
  ASSERT_TRUE(ombrix::ui::input::ResizeFrame(g_hMainWindow, 1280, bar + 720 + statusHeight,
                                             ombrix::ui::input::FrameState::Maximized));
  EXPECT_EQ(RectOf(g_hCommandBar).right - RectOf(g_hCommandBar).left, 1280);
  if (status) {
    EXPECT_EQ(RectOf(status).right - RectOf(status).left, 1280) << "the status bar laid itself out";
    EXPECT_EQ(RectOf(status).bottom, bar + 720 + statusHeight);
  }
  EXPECT_EQ(Placements(world_), (std::vector<std::string>{"SetWindowPosition " + at(0, bar, 1280, 720),
                                                          "SetDestinationPosition " + at(0, 0, 1280, 720)}));

  // Taller than 16:9: bars above and below.
  world_.log.Clear();
  ASSERT_TRUE(ombrix::ui::input::ResizeFrame(g_hMainWindow, 640, bar + 480 + statusHeight,
                                             ombrix::ui::input::FrameState::Restored));
  EXPECT_EQ(Placements(world_), (std::vector<std::string>{"SetWindowPosition " + at(0, bar, 640, 480),
                                                          "SetDestinationPosition " + at(0, 60, 640, 360)}));
}

TEST_F(MainWindowTest, AGraphThatCannotBeBuiltLeavesTheWindowWithoutPreview) {
  // Must come before Create, since the graph is built during creation. InitInstance still has to
  // succeed, as Create asserts.
  world_.FailCreation(CLSID_FilterGraph);
  Create();
  EXPECT_TRUE(IsWindowVisible(g_hMainWindow));
  EXPECT_TRUE(IsWindow(g_hCommandBar));
  EXPECT_EQ(g_GraphInitialized, FALSE);
  EXPECT_EQ(g_NumofCaptureResolutions, 0u);
  // With no filter graph the build gives up before a single call reaches the doubles.
  EXPECT_TRUE(world_.log.Calls().empty());
  EXPECT_EQ(capture_.Texts(), (Texts{u"CCaptureFramework: CoCreateInstance of the filter graph failed.\r\n",
                                     u"Find Ombrix Display", u"Vantrel: Initializing the capture graph failed."}));
}

TEST_F(MainWindowTest, ActualFrameRateShowsTheRenderersMeasurement) {
  // 2997 hundredths are 29.97 frames a second; the box must show 29, cut off and not rounded to
  // 30.
  world_.renderer->rateHundredths = 2997;
  world_.renderer->framesDropped = 2;
  Create();
  // Must exist before the command is sent, because SendMessageW doesn't return until the message
  // box has been answered.
  MessageBoxAnswer answer;
  SendMessageW(g_hMainWindow, WM_COMMAND, IDM_ACTUAL_FRAME_RATE, 0);
  EXPECT_TRUE(answer.Shown());
  EXPECT_EQ(answer.Text(), u"Frame Rate 29 Frame Dropped 2");
}

}  // namespace
