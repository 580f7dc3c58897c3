// The renderer's drawing mode and the frame-rate statistics box.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "capture/capture_framework.h"
#include "platform/kernel/debug_output.h"
#include "tests/capture/framework/capture_framework_inspector.h"
#include "tests/capture/framework/graph_doubles.h"
#include "tests/capture/framework/message_box_answer.h"

namespace {

using ombrix::capture::testing::CallLog;
using ombrix::capture::testing::FakeRenderer;
using ombrix::kernel::testing::DebugChannel;
using ombrix::kernel::testing::DebugOutputCapture;
using Texts = std::vector<std::u16string>;

// Keeps the renderer double apart from the framework until Attach, so a test can set it up first
// or leave the framework without a renderer.
class VideoRendererTest : public ::testing::Test {
 protected:
  VideoRendererTest() {
    renderer.Attach(new FakeRenderer(log));
    renderer->AddRef();
  }
  // Hands the framework the renderer as Init would.
  void Attach() {
    // The three slots take different interfaces of one object, so what a test sets on the double
    // is seen through all of them.
    inspect.VideoRenderer() = static_cast<IBaseFilter*>(renderer.Get());
    inspect.RendererMode() = static_cast<IAMVideoRendererMode*>(renderer.Get());
    inspect.BasicVideo() = static_cast<IBasicVideo*>(renderer.Get());
  }

  // Declared first and so destroyed last, after the renderer built with it and the framework that
  // may hold that renderer.
  CallLog log;
  ComPtr<FakeRenderer> renderer;
  CCaptureFramework framework;
  CaptureFrameworkInspector inspect{framework};
  DebugOutputCapture output;
};

// The mode the renderer starts in, whether it takes a new one, and the result, logged call and
// lines that must follow.
struct ModeCase {
  const char* name;
  DWORD current;
  // When false, the renderer accepts the new mode but goes on reporting the old one.
  bool sticks;
  HRESULT result;
  std::string modeSet;
  Texts lines;
  friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }
};

class SetRenderMode : public VideoRendererTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(SetRenderMode, FlipsAndChecksTheMode) {
  const ModeCase& c = GetParam();
  renderer->mode = c.current;
  renderer->modeSticks = c.sticks;
  Attach();
  EXPECT_EQ(framework.SetVideoRenderMode(), c.result);
  // One entry: the mode is written once, and reading it before and after leaves no trace in the
  // log.
  EXPECT_EQ(log.Calls(), std::vector<std::string>{c.modeSet});
  EXPECT_EQ(output.Texts(), c.lines);
}

// Mode 0 goes to 1 and 1 goes to 0. Any other value, here 5, is also set to 1, without a line
// about switching. In the last case the write succeeds, and only reading the mode back reveals the
// failure.
INSTANTIATE_TEST_SUITE_P(
    Modes, SetRenderMode,
    ::testing::Values(
        ModeCase{"Overlay", 0, true, S_OK, "RenderMode 1", {u"CCaptureFramework: Using overlay, switching to Window.\r\n"}},
        ModeCase{"Window", 1, true, S_OK, "RenderMode 0", {u"CCaptureFramework: Using window, switching to Overlay.\r\n"}},
        ModeCase{"Other", 5, true, S_OK, "RenderMode 1", {}},
        ModeCase{"RendererLies",
                 0,
                 false,
                 E_FAIL,
                 "RenderMode 1",
                 {u"CCaptureFramework: Using overlay, switching to Window.\r\n",
                  u"CCaptureFramework: The mode set doesn't match the mode returned after setting.\r\n"}}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST_F(VideoRendererTest, WithoutRendererModeAndStatsOnlyReport) {
  // A value that is neither mode, so a write to it in spite of the failure would be noticed.
  DWORD mode = 7;
  EXPECT_EQ(framework.GetVideoRenderMode(&mode), E_FAIL);
  EXPECT_EQ(mode, 7u);
  // Adds a second line that names GetVideoRenderMode: the setter reads the current mode through
  // the getter and stops when that fails.
  EXPECT_EQ(framework.SetVideoRenderMode(), E_FAIL);
  RenderStats stats{};
  stats.lFramesDropped = 42;
  MessageBoxAnswer answer;
  EXPECT_EQ(framework.GetVideoRenderStats(&stats), E_FAIL);
  EXPECT_EQ(stats.lFramesDropped, 42);  // untouched
  EXPECT_FALSE(answer.Shown());
  EXPECT_EQ(output.Texts(),
            (Texts{u"CCaptureFramework: Core components required for GetVideoRenderMode unavailable.\r\n",
                   u"CCaptureFramework: Core components required for GetVideoRenderMode unavailable.\r\n",
                   u"GetVideoRenderStats:  VideoRendererBasicVideo is NULL\r\n"}));
  // The missing renderer would be reported first, so it has to be in place before the null pointer
  // can be the reason.
  Attach();
  output.Clear();
  EXPECT_EQ(framework.GetVideoRenderMode(nullptr), E_FAIL);
  EXPECT_EQ(output.Texts(), (Texts{u"CCaptureFramework: Invalid parameter.\r\n"}));
}

TEST_F(VideoRendererTest, StatsShowTheWholeMeasuredRate) {
  // In hundredths of a frame per second: 998 is 9.98. The statistics keep the fraction, while the
  // box and the debug line cut it to 9 and do not round to 10.
  renderer->rateHundredths = 998;
  Attach();
  RenderStats stats{};
  // Must exist before the call, as it answers the message box that GetVideoRenderStats shows.
  MessageBoxAnswer answer;
  EXPECT_EQ(framework.GetVideoRenderStats(&stats), S_OK);
  EXPECT_DOUBLE_EQ(stats.dActualRate, 9.98);
  EXPECT_DOUBLE_EQ(stats.dNominalRate, 25.0);
  EXPECT_EQ(stats.lFramesDropped, 0);
  EXPECT_EQ(stats.lSourceWidth, 640);
  EXPECT_EQ(stats.lDestinationHeight, 120);
  EXPECT_TRUE(answer.Shown());
  EXPECT_EQ(answer.Text(), u"Frame Rate 9 Frame Dropped 0");
  // Writes is used instead of Texts because it also gives the channel of each line.
  const auto writes = output.Writes();
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].text, u"CCaptureFramework: statData->dActualRate 9 \r\n");
  EXPECT_EQ(writes[1].text, u"CCaptureFramework: statData->lFramesDropped. 0 \r\n");
  EXPECT_EQ(writes[0].channel, DebugChannel::NKDbgPrintf);
}

TEST_F(VideoRendererTest, FailedReadsAreReportedAndTheBoxStillShows) {
  // Fails the IBasicVideo getters alone. The dropped frames and the measured rate are still read,
  // so the box has real numbers: 2950 is 29.5, shown as 29.
  renderer->basicVideoResult = E_UNEXPECTED;
  renderer->framesDropped = 3;
  renderer->rateHundredths = 2950;
  Attach();
  RenderStats stats{};
  MessageBoxAnswer answer;
  // Failed getters do not change the result, so a caller cannot tell from S_OK that all fields
  // were read.
  EXPECT_EQ(framework.GetVideoRenderStats(&stats), S_OK);
  EXPECT_EQ(stats.dNominalRate, 0.0);
  EXPECT_EQ(answer.Text(), u"Frame Rate 29 Frame Dropped 3");
  const Texts texts = output.Texts();
  // Compares the first five lines, one for each failed getter in the order of reading; what
  // follows them is left open.
  EXPECT_EQ(Texts(texts.begin(), texts.begin() + 5),
            (Texts{u"GetVideoRenderStats: get_AvgTimePerFrame failed.\r\n",
                   u"GetVideoRenderStats: get_SourceWidth failed.\r\n",
                   u"GetVideoRenderStats: get_SourceHeight failed.\r\n",
                   u"GetVideoRenderStats: get_DestinationWidth failed.\r\n",
                   u"GetVideoRenderStats: get_DestinationHeight failed.\r\n"}));
}

}  // namespace
