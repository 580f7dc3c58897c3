// Command 32775 on the real windowing core (headless): the main window opens the Capture
// Parameters dialog, a user's gestures answer it, and the graph is built again from the choices
// on graph doubles. Each test runs discovery once (500 ms) over two cameras.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/app_globals.h"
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

using ombrix::capture::testing::GraphWorld;
using ombrix::kernel::testing::DebugOutputCapture;
using ombrix::kernel::testing::DeviceTableOverride;
namespace input = ombrix::ui::input;

// Only the address is used: it is unique and not null, so it can stand as the instance handle for
// registering and unregistering.
char g_testInstanceAnchor;
HINSTANCE TestInstance() { return reinterpret_cast<HINSTANCE>(&g_testInstanceAnchor); }

// Answers the next Capture Parameters dialog with the gestures given, as soon as it is open. The
// dialog's modal loop runs the timer. Lifetime: a local in a test; main thread only.
class DialogAnswer {
 public:
  // The gestures go into a static because a timer procedure gets no pointer from its caller, so
  // one answer can be pending at a time. The timer has no window, so KillTimer needs the id that
  // SetTimer returns.
  explicit DialogAnswer(std::function<void(HWND)> gestures) {
    gestures_ = std::move(gestures);
    timer_ = SetTimer(nullptr, 0, 10, Answer);
  }
  ~DialogAnswer() {
    // Covers a dialog that never opened, whose timer would otherwise go on ticking in a later
    // test's loop. When Answer has already killed the timer, this call just fails.
    if (timer_) KillTimer(nullptr, timer_);
  }
  DialogAnswer(const DialogAnswer&) = delete;
  DialogAnswer& operator=(const DialogAnswer&) = delete;

 private:
  static void CALLBACK Answer(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = FindWindowW(kDialogClass, u"CaptureParameters");
    // Not open yet: the timer keeps running and looks again 10 ms later.
    if (!dialog) return;
    // Stopped before the gestures run, since a tick that arrived while they were at work could
    // find the dialog still open and call gestures already moved away.
    KillTimer(nullptr, timer);
    std::function<void(HWND)> gestures = std::move(gestures_);
    gestures(dialog);
  }

  static inline std::function<void(HWND)> gestures_;
  UINT_PTR timer_;
};

void ClickOk(HWND dialog) { input::Click(GetDlgItem(dialog, IDC_OK_BUTTON)); }

class CaptureParametersCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ombrix::app::RegisterAppResources(TestInstance());
    // Globals outlive a test, so the flag left by the previous window is cleared before a new one
    // is created.
    g_GraphInitialized = FALSE;
    ASSERT_TRUE(ombrix::app::InitInstance(TestInstance(), SW_SHOWNORMAL));
    // Creation has already built a graph once. Clearing the log leaves the tests with the calls of
    // the command alone.
    world_.log.Clear();
  }
  void TearDown() override {
    if (IsWindow(g_hMainWindow)) DestroyWindow(g_hMainWindow);
    // Messages still queued after the window is destroyed, a quit message above all, would be read
    // by the next test's dialog loop.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    UnregisterClassW(u"OMBRIX", TestInstance());
    ombrix::ui::UnregisterResources(TestInstance());
  }

  // SendMessageW returns once the dialog has closed and the command is finished, so the timer must
  // be set before it and the results can be checked right after.
  void RunCommand(std::function<void(HWND)> gestures) {
    DialogAnswer answer(std::move(gestures));
    SendMessageW(g_hMainWindow, WM_COMMAND, IDM_CAPTURE_PARAMETERS, 0);
  }

  DeviceTableOverride devices_{DEVCLASS_CAMERA_GUID, {u"CAM7:", u"CAM1:"}};
  GraphWorld world_{g_CaptureFramework};
  CaptureFrameworkInspector inspect_{g_CaptureFramework};
};

TEST_F(CaptureParametersCommandTest, OkWithoutChangesTearsTheGraphDownAndBuildsTheSameAgain) {
  RunCommand(ClickOk);
  // Cleanup stopped the old graph and let go of the window before the new one was built.
  const std::vector<std::string> calls = world_.log.Calls();
  const auto stop = std::find(calls.begin(), calls.end(), "Stop");
  const auto load = std::find(calls.begin(), calls.end(), "Load camera CAM7:");
  EXPECT_NE(stop, calls.end());
  EXPECT_LT(stop, load);
  EXPECT_TRUE(world_.log.Has("put_Owner none"));
  EXPECT_EQ(world_.graph->state, State_Running);
  EXPECT_EQ(inspect_.ComponentFlags(), 0x57u);
  EXPECT_NE(inspect_.VideoRenderer().Get(), nullptr);
  EXPECT_EQ(world_.renderer->owner, reinterpret_cast<OAHWND>(g_hMainWindow));
}

TEST_F(CaptureParametersCommandTest, WithoutTheRendererTheNewGraphHasNoPreview) {
  RunCommand([](HWND dialog) {
    input::Click(GetDlgItem(dialog, IDC_VIDEO_RENDERER_CHECK));
    ClickOk(dialog);
  });
  // Unchecking the renderer clears 0x04: 0x57 - 0x04 = 0x53.
  EXPECT_EQ(g_ComponentFlags, 0x53u);
  EXPECT_EQ(inspect_.ComponentFlags(), 0x53u);
  EXPECT_EQ(inspect_.VideoRenderer().Get(), nullptr);
  EXPECT_EQ(world_.graph->state, State_Running);

  // Created after the rebuild, so the exact comparison below sees the frame rate command's output
  // and none from building the graph.
  DebugOutputCapture capture;
  MessageBoxAnswer box;
  SendMessageW(g_hMainWindow, WM_COMMAND, IDM_ACTUAL_FRAME_RATE, 0);
  EXPECT_EQ(capture.Texts(), (std::vector<std::u16string>{u"GetVideoRenderStats:  VideoRendererBasicVideo is NULL\r\n"}));
  EXPECT_FALSE(box.Shown());
}

TEST_F(CaptureParametersCommandTest, TheSecondCameraAndTheNewPatternsMakeTheNextGraph) {
  RunCommand([](HWND dialog) {
    input::SelectComboItem(GetDlgItem(dialog, IDC_DRIVER_COMBO), 1);
    SetDlgItemTextW(dialog, IDC_STILL_PATTERN_EDIT, u"shot%d.jpg");
    ClickOk(dialog);
  });
  EXPECT_EQ(inspect_.SelectedCamera(), 1);
  EXPECT_TRUE(world_.log.Has("Load camera CAM1:"));
  EXPECT_FALSE(world_.log.Has("Load camera CAM7:"));
  EXPECT_EQ(WcsCmp(inspect_.StillPattern(), u"shot%d.jpg"), 0);
  EXPECT_EQ(WcsCmp(inspect_.VideoPattern(), u"test%d.asf"), 0);
}

TEST_F(CaptureParametersCommandTest, TheCloseBoxStillRebuildsWithTheOldPatterns) {
  RunCommand([](HWND dialog) {
    SetDlgItemTextW(dialog, IDC_STILL_PATTERN_EDIT, u"shot%d.jpg");
    input::Click(GetDlgItem(dialog, IDC_AUDIO_CAPTURE_CHECK));
    input::PressCloseBox(dialog);
  });
  // The check box writes its bit at once, so 0x57 + 0x20 = 0x77 survives the close box, while the
  // still pattern is taken from its edit box on OK and here keeps its old text.
  EXPECT_EQ(inspect_.ComponentFlags(), 0x77u);
  EXPECT_TRUE(world_.log.Has("Load camera CAM7:"));
  EXPECT_EQ(WcsCmp(inspect_.StillPattern(), u"test%d.jpg"), 0);
}

}  // namespace
