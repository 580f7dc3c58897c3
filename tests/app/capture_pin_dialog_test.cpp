// The Capture Pin dialog, headless: its capability list from the capture pin's capabilities, and
// OK/Apply rebuilding a graph of doubles with the chosen capture format and a still format of the
// same size. Gestures go through the windowing core's input entry points.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/capture_format_choice.h"
#include "app/capture_format_sync.h"
#include "app/capture_pin_dialog.h"
#include "app/resources/app_resources.h"
#include "app/resources/resource_ids.h"
#include "media/base/media_types.h"
#include "platform/kernel/debug_output.h"
#include "platform/ui/controls.h"
#include "platform/ui/input.h"
#include "platform/ui/resources.h"
#include "platform/win/wstring.h"
#include "tests/app/modal_dialog_script.h"
#include "tests/capture/framework/capture_framework_inspector.h"
#include "tests/capture/framework/graph_world.h"

namespace {

using ombrix::capture::testing::GraphWorld;
using ombrix::capture::testing::MakeVideoType;
using ombrix::kernel::testing::DebugOutputCapture;
namespace input = ombrix::ui::input;
using Texts = std::vector<std::u16string>;
using Calls = std::vector<std::string>;

char g_instanceAnchor;
HINSTANCE TestInstance() { return reinterpret_cast<HINSTANCE>(&g_instanceAnchor); }

// A subtype the capability list has no name for, which gives an entry reading "Unknown".
constexpr GUID kI420 = MakeGuid("{30323449-0000-0010-8000-00AA00389B71}");

// timePerFrame is in units of 100 ns, so 333333 is about 33 ms a frame. The subtype from
// MakeVideoType is overwritten.
MediaTypePtr VideoType(LONG width, LONG height, REFERENCE_TIME timePerFrame, const GUID& subtype = MEDIASUBTYPE_YUY2) {
  MediaTypePtr mt = MakeVideoType(width, height, timePerFrame);
  mt->subtype = subtype;
  return mt;
}

std::u16string EntryText(HWND combo, int index) {
  WCHAR text[64] = {};
  SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
  return text;
}

class CapturePinDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ombrix::app::RegisterAppResources(TestInstance());
    // This suite creates no main window, so the globals that start-up would fill are set by hand.
    g_hInstance = TestInstance();
    g_hMainWindow = nullptr;
    g_CommandBarHeight = 26;
    g_ComponentFlags = DEFAULT_COMPONENT_FLAGS;
    g_CaptureFormatIndex = 0;
    WcsCopy(g_StillFilePattern, FILE_PATTERN_CHARS, u"test%d.jpg");
    WcsCopy(g_VideoFilePattern, FILE_PATTERN_CHARS, u"test%d.asf");
  }
  void TearDown() override {
    // Runs while the fixture's doubles still exist, since members are destroyed after TearDown.
    // The media types are globals and would carry one test's choice into the next.
    g_CaptureFramework.Cleanup();
    g_pCaptureMediaType.reset();
    g_pStillMediaType.reset();
    ombrix::ui::UnregisterResources(TestInstance());
  }

  // The capture pin offers these capabilities, with no graph built.
  void OfferCaptureCapabilities(std::vector<MediaTypePtr> caps) {
    world_.camera->capture->caps = std::move(caps);
    g_NumofCaptureResolutions = static_cast<DWORD>(world_.camera->capture->caps.size());
    // Puts the double's pin straight into the framework, which is what lets the dialog read
    // capabilities without Init.
    inspect_.StreamConfig(STREAM_CAPTURE) = world_.camera->capture.Get();
  }
  // A running graph of the world's doubles, as the main window leaves it.
  void BuildRunningGraph() {
    const RECT rect{0, g_CommandBarHeight, 0, 0};
    ASSERT_EQ(g_CaptureFramework.Init(g_hMainWindow, &rect, g_ComponentFlags), S_OK);
    ASSERT_EQ(g_CaptureFramework.RunGraph(), S_OK);
    // The counts come from the doubles' lists, so a test must change those before it calls this
    // method.
    g_NumofCaptureResolutions = static_cast<DWORD>(world_.camera->capture->caps.size());
    g_NumofStillResolutions = static_cast<DWORD>(world_.camera->still->caps.size());
    // Drops the calls and output of the build, so later checks see what the dialog caused.
    world_.log.Clear();
    output_.Clear();
  }

  bool Run(std::vector<ModalDialogScript::Step> steps) {
    return ModalDialogScript::Run([] { ombrix::app::OpenCapturePinDialog(nullptr); }, u"Capture Pin", std::move(steps));
  }
  // Where call is in the doubles' log (its size when absent).
  size_t IndexOf(const std::string& call) const {
    // An absent call on the left of EXPECT_LT gives the log's size, which can't be less than any
    // position, so the check fails.
    const Calls& calls = world_.log.Calls();
    return static_cast<size_t>(std::find(calls.begin(), calls.end(), call) - calls.begin());
  }
  // Matches part of a line, so the tests can look for a prefix such as "Vantrel:" whatever follows
  // it.
  bool AnyLineHas(std::u16string_view text) const {
    for (const std::u16string& line : output_.Texts())
      if (line.find(text) != std::u16string::npos) return true;
    return false;
  }
  static HWND List(HWND dialog) { return GetDlgItem(dialog, IDC_CAPTURE_SIZE_COMBO); }
  static void Press(HWND dialog, int id) { ASSERT_TRUE(input::Click(GetDlgItem(dialog, id))); }

  GraphWorld world_{g_CaptureFramework};
  CaptureFrameworkInspector inspect_{g_CaptureFramework};
  DebugOutputCapture output_;
};

TEST_F(CapturePinDialogTest, TheListShowsEachCapabilityInOrderWithTheCurrentOneSelected) {
  std::vector<MediaTypePtr> caps;
  caps.push_back(VideoType(640, 480, 333333));
  caps.push_back(VideoType(320, 240, 666667, MEDIASUBTYPE_MJPG));
  // The expected rates fit a frame time cut to whole milliseconds, with 1000 then divided by it:
  // 166667 gives 16 ms and 62 fps, 333333 gives 33 ms and 30, 666667 gives 66 ms and 15.
  caps.push_back(VideoType(1280, 720, 166667));
  caps.push_back(VideoType(320, -240, 333333));  // top-down
  // The whole milliseconds here are 0, and the expected 2000 fps fits 10000000 / 5000 taken
  // directly. The next entry's time of 0 must give 0 fps, not a division by zero.
  caps.push_back(VideoType(176, 144, 5000));     // under 1 ms a frame
  caps.push_back(VideoType(176, 144, 0));
  caps.push_back(VideoType(160, 120, 333333, kI420));
  OfferCaptureCapabilities(std::move(caps));
  ++g_NumofCaptureResolutions;  // one more than the pin can give
  g_CaptureFormatIndex = 2;

  EXPECT_TRUE(Run({[&](HWND dialog) {
    RECT rect;
    GetWindowRect(dialog, &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    HWND list = List(dialog);
    Texts entries;
    for (int i = 0; i < SendMessageW(list, CB_GETCOUNT, 0, 0); ++i) entries.push_back(EntryText(list, i));
    // Seven entries have a capability behind them; the eighth comes from the count being one too
    // high and still takes its place in the list as "Unavailable".
    EXPECT_EQ(entries, (Texts{u"640x480 YUY2 @ 30 fps", u"320x240 MJPG @ 15 fps", u"1280x720 YUY2 @ 62 fps",
                              u"320x-240 YUY2 @ 30 fps", u"176x144 YUY2 @ 2000 fps", u"176x144 YUY2 @ 0 fps",
                              u"160x120 Unknown @ 30 fps", u"Unavailable"}));
    EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageW(list, CB_GETITEMHEIGHT, 0, 0), 20);
    Press(dialog, IDC_CAPTURE_PIN_CANCEL);
  }}));
  EXPECT_EQ(g_CaptureFormatIndex, 2);
}

TEST_F(CapturePinDialogTest, EntriesPastTheFirst256NameTheCapabilityOfTheirIndexTakenTo8Bits) {
  std::vector<MediaTypePtr> caps;
  // Width i + 1 tells the capabilities apart: entry 255 has width 256, entry 256 wraps to index 0
  // and width 1, and entry 299 wraps to 299 - 256 = 43 and width 44.
  for (LONG i = 0; i < 300; ++i) caps.push_back(VideoType(i + 1, 100, 333333));
  OfferCaptureCapabilities(std::move(caps));
  EXPECT_TRUE(Run({[&](HWND dialog) {
    HWND list = List(dialog);
    EXPECT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 300);
    EXPECT_EQ(EntryText(list, 255), u"256x100 YUY2 @ 30 fps");
    EXPECT_EQ(EntryText(list, 256), u"1x100 YUY2 @ 30 fps");
    EXPECT_EQ(EntryText(list, 299), u"44x100 YUY2 @ 30 fps");
    ASSERT_TRUE(input::PressCloseBox(dialog));
  }}));
}

TEST_F(CapturePinDialogTest, OkWithTheSameEntryCancelAndCloseLeaveTheGraphAlone) {
  BuildRunningGraph();
  // Entry 0 is current and nothing else is picked, so OK finds no change to make.
  EXPECT_TRUE(Run({[&](HWND dialog) { Press(dialog, IDC_CAPTURE_PIN_OK); }}));
  EXPECT_TRUE(Run({[&](HWND dialog) {
    // The new entry is given up in both this opening and the next, so neither the index nor the
    // graph may change.
    ASSERT_TRUE(input::SelectComboItem(List(dialog), 1));
    Press(dialog, IDC_CAPTURE_PIN_CANCEL);
  }}));
  EXPECT_TRUE(Run({[&](HWND dialog) {
    ASSERT_TRUE(input::SelectComboItem(List(dialog), 1));
    ASSERT_TRUE(input::PressCloseBox(dialog));
  }}));
  EXPECT_TRUE(world_.log.Calls().empty());
  EXPECT_EQ(g_CaptureFormatIndex, 0);
  EXPECT_EQ(world_.graph->state, State_Running);
}

// The parameter is the button's id, so OK and Apply are held to the same expectations.
class CapturePinChoiceTest : public CapturePinDialogTest, public ::testing::WithParamInterface<WORD> {};

TEST_P(CapturePinChoiceTest, ANewEntryRebuildsTheGraphWithItAndAStillOfTheSameSize) {
  // The matching 320x240 still format sits between two others, so taking the first or the last
  // would fail. The list must be in place before the graph is built, as the count is read then.
  world_.camera->still->caps.clear();
  world_.camera->still->caps.push_back(VideoType(1280, 720, 333333));
  world_.camera->still->caps.push_back(VideoType(320, 240, 333333));
  world_.camera->still->caps.push_back(VideoType(640, 480, 333333));
  BuildRunningGraph();

  EXPECT_TRUE(Run({[&](HWND dialog) {
    ASSERT_TRUE(input::SelectComboItem(List(dialog), 1));
    Press(dialog, GetParam());
  }}));
  EXPECT_EQ(g_CaptureFormatIndex, 1);
  EXPECT_EQ(world_.graph->state, State_Running);
  // The still format is set before the capture format, and both have the chosen entry's width,
  // 320.
  EXPECT_EQ(world_.log.Starting("SetFormat"), (Calls{"SetFormat still 320", "SetFormat capture 320"}));
  EXPECT_EQ(world_.log.Starting("StillFileName"), (Calls{"StillFileName test%d.jpg"}));
  // The old graph stops before the formats reach the new one, which runs once named.
  EXPECT_LT(IndexOf("Stop"), IndexOf("SetFormat capture 320"));
  EXPECT_LT(IndexOf("StillFileName test%d.jpg"), IndexOf("Run"));
  // The search for a still format reports before the rebuild writes anything, hence the first
  // line.
  EXPECT_EQ(output_.Texts().front(), u"Found Still Profile 320,240\r\n");
  EXPECT_FALSE(AnyLineHas(u"Vantrel:"));

  // Opens the dialog again: the entry chosen before is now the current one, so OK without a change
  // must leave the new graph alone.
  world_.log.Clear();
  EXPECT_TRUE(Run({[&](HWND dialog) {
    EXPECT_EQ(SendMessageW(List(dialog), CB_GETCURSEL, 0, 0), 1);
    Press(dialog, IDC_CAPTURE_PIN_OK);
  }}));
  EXPECT_TRUE(world_.log.Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(OkAndApply, CapturePinChoiceTest, ::testing::Values(IDC_CAPTURE_PIN_OK, IDC_CAPTURE_PIN_APPLY),
                         [](const ::testing::TestParamInfo<WORD>& info) {
                           return std::string(info.param == IDC_CAPTURE_PIN_OK ? "Ok" : "Apply");
                         });

TEST_F(CapturePinDialogTest, WithoutAStillOfTheChosenSizeTheStillPinKeepsItsOwnFormat) {
  world_.camera->still->caps.clear();
  world_.camera->still->caps.push_back(VideoType(640, 480, 333333));
  BuildRunningGraph();
  // This leftover must not reach the new graph: with no 320x240 still capability the global is
  // reset and no still format is set.
  g_pStillMediaType = VideoType(640, 480, 333333);  // from an earlier choice
  EXPECT_TRUE(Run({[&](HWND dialog) {
    ASSERT_TRUE(input::SelectComboItem(List(dialog), 1));
    Press(dialog, IDC_CAPTURE_PIN_OK);
  }}));
  EXPECT_EQ(world_.log.Starting("SetFormat"), (Calls{"SetFormat capture 320"}));
  EXPECT_FALSE(g_pStillMediaType);
  EXPECT_FALSE(inspect_.StillFormat());
}

TEST_F(CapturePinDialogTest, AFailedRebuildLeavesThePreviewStoppedAndSaysNothingOfItsOwn) {
  BuildRunningGraph();
  // Set after the first graph is running, so it is the rebuild that fails.
  world_.FailCreation(CLSID_FilterGraph);
  EXPECT_TRUE(Run({[&](HWND dialog) {
    ASSERT_TRUE(input::SelectComboItem(List(dialog), 1));
    Press(dialog, IDC_CAPTURE_PIN_OK);
  }}));
  EXPECT_TRUE(world_.log.Has("Stop"));
  EXPECT_FALSE(world_.log.Has("Run"));
  EXPECT_TRUE(world_.log.Starting("StillFileName").empty());
  // The old graph was stopped before the new one was tried, and nothing starts it again. The
  // chosen index below is kept all the same.
  EXPECT_EQ(world_.graph->state, State_Stopped);
  EXPECT_EQ(g_CaptureFormatIndex, 1);
  EXPECT_FALSE(AnyLineHas(u"Vantrel:"));
}

}  // namespace
