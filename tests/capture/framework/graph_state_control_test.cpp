/*
 * Drives PauseGraph, StopGraph and RunGraph of a framework whose graph was never built. The
 * inspector writes doubles straight into the framework's interface pointers, so a test decides
 * which components exist, while the doubles' settings decide whether a transition is accepted and
 * whether it reaches its state. The tests then compare the returned HRESULT, the exact debug lines
 * and, where it matters, the calls the doubles recorded. The doubles are locals that die before
 * the framework does, so the tests take them out of it again before they end.
 */
#include "capture/capture_framework.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "media/base/result_codes.h"
#include "platform/kernel/debug_output.h"
#include "tests/capture/framework/capture_framework_inspector.h"
#include "tests/capture/framework/fake_graph.h"
#include "tests/capture/framework/graph_doubles.h"

namespace {

using ombrix::kernel::testing::DebugOutputCapture;

// A fresh framework holds no media control, so both calls give up with E_FAIL. The text names the
// operation that was asked for, which is why the two lines differ.
TEST(CaptureFrameworkGraphStateTest, WithoutMediaControlGivesTheCoreComponentsMessage) {
  CCaptureFramework framework;
  DebugOutputCapture capture;
  EXPECT_EQ(framework.PauseGraph(), E_FAIL);
  EXPECT_EQ(framework.StopGraph(), E_FAIL);
  EXPECT_EQ(capture.Texts(), (std::vector<std::u16string>{
                                 u"CCaptureFramework: Core components needed for PauseGraph unavailable.\r\n",
                                 u"CCaptureFramework: Core components needed for StopGraph unavailable.\r\n"}));
}

TEST(CaptureFrameworkGraphStateTest, PauseReportsAStateThatDidNotChange) {
  CCaptureFramework framework;
  FakeMediaControl control;
  control.pauseReaches = false;  // accepted, but the graph stays running
  // The accessor returns a reference to the framework's own pointer, so this assignment installs
  // the double.
  CaptureFrameworkInspector(framework).MediaControl() = &control;
  // This is a success code, so a plain FAILED check would let it pass. PauseGraph has to compare
  // for it, and returns it unchanged to the caller.
  control.getStateResult = VFW_S_STATE_INTERMEDIATE;
  DebugOutputCapture capture;
  EXPECT_EQ(framework.PauseGraph(), VFW_S_STATE_INTERMEDIATE);
  EXPECT_EQ(capture.Texts(), std::vector<std::u16string>{u"CCaptureFramework: Failed to change the filter state.\r\n"});
  // Locals are destroyed in reverse order, so the control goes before the framework. Without this
  // reset the framework's pointer would release an object that no longer exists.
  CaptureFrameworkInspector(framework).MediaControl().Reset();
}

// One row of the stop table: three settings for the framework and its control, then the expected
// return value and debug lines.
struct StopCase {
  const char* name;
  BOOL ready;
  HRESULT stopResult;
  bool stopReaches;
  // Can differ from stopResult: in the last row Stop gives E_FAIL, but the graph is not ready and
  // StopGraph still returns S_OK.
  HRESULT result;
  std::vector<std::u16string> messages;
};

TEST(CaptureFrameworkGraphStateTest, StopReportsFailuresOnlyWhileTheGraphIsReady) {
  const StopCase cases[] = {
      {"ready, stops", TRUE, S_OK, true, S_OK, {}},
      {"ready, Stop fails", TRUE, E_FAIL, false, E_FAIL, {u"CCaptureFramework: Stopping the graph failed.\r\n"}},
      {"ready, state stays", TRUE, S_OK, false, S_OK, {u"CCaptureFramework: Failed to change the filter state.\r\n"}},
      {"not ready, Stop fails silently", FALSE, E_FAIL, false, S_OK, {}},
  };
  for (const StopCase& c : cases) {
    // A new framework per row keeps the ready flag and the statistics of one row out of the next.
    CCaptureFramework framework;
    CaptureFrameworkInspector inspect(framework);
    FakeMediaControl control;
    control.stopResult = c.stopResult;
    control.stopReaches = c.stopReaches;
    inspect.MediaControl() = &control;
    inspect.GraphReady() = c.ready;
    // Starts from a nonzero sum, so that zeroing by StopGraph can be seen.
    inspect.SetBufferingStats(3);
    DebugOutputCapture capture;
    EXPECT_EQ(framework.StopGraph(), c.result) << c.name;
    EXPECT_EQ(capture.Texts(), c.messages) << c.name;
    // Statistics are zeroed whenever the steps ran to the end.
    const bool ranToEnd = c.messages.empty();
    // The return value could not stand in for ranToEnd. "ready, state stays" returns S_OK, yet it
    // writes a message and keeps its statistics; "not ready, Stop fails silently" writes nothing
    // and has them zeroed.
    EXPECT_EQ(inspect.BufferingStatsSum() == 0, ranToEnd) << c.name;
    inspect.MediaControl().Reset();
  }
}

// With a multiplexer present, StopGraph also goes through the capture graph builder. It makes one
// call per capture filter, or a single call for all streams when SIMULTANEOUS_CONTROL is set.
TEST(CaptureFrameworkGraphStateTest, StopClosesTheCaptureStreamsWhenAMultiplexerExists) {
  struct Case {
    const char* name;
    DWORD simultaneous;
    bool audio;
    // Expected number of builder calls. Audio raises it from 1 to 2 in per-filter mode, but leaves
    // it at 1 in simultaneous mode.
    size_t calls;
  } cases[] = {{"per filter, video only", 0, false, 1},
               {"per filter, video and audio", 0, true, 2},
               {"simultaneous", SIMULTANEOUS_CONTROL, true, 1}};
  for (const Case& c : cases) {
    CCaptureFramework framework;
    CaptureFrameworkInspector inspect(framework);
    FakeMediaControl control;
    FakeCaptureGraphBuilder builder;
    FakeFilter mux, video, audio;
    inspect.MediaControl() = &control;
    inspect.CaptureGraphBuilder() = &builder;
    inspect.Mux() = &mux;
    inspect.VideoCapture() = &video;
    // Left empty in the video-only row, which is what keeps the second call away.
    if (c.audio) inspect.AudioCapture() = &audio;
    inspect.SimultaneousControl() = c.simultaneous;

    EXPECT_EQ(framework.StopGraph(), S_OK) << c.name;
    // Must be an ASSERT, because the checks below index into the recorded calls.
    ASSERT_EQ(builder.calls.size(), c.calls) << c.name;
    for (const auto& call : builder.calls) {
      EXPECT_EQ(*call.category, PIN_CATEGORY_CAPTURE) << c.name;
      EXPECT_EQ(call.start, nullptr) << c.name;
      EXPECT_EQ(call.stop, nullptr) << c.name;
    }
    if (c.simultaneous) {
      // The single call names neither a media type nor a filter, so it is not tied to the video or
      // the audio stream.
      EXPECT_EQ(builder.calls[0].type, nullptr);
      EXPECT_EQ(builder.calls[0].filter, nullptr);
    } else {
      EXPECT_EQ(*builder.calls[0].type, MEDIATYPE_Video);
      EXPECT_EQ(builder.calls[0].filter, &video);
      if (c.audio) {
        // Video is handled first, so audio is the second call.
        EXPECT_EQ(builder.calls[1].filter, &audio);
      }
    }
    inspect.MediaControl().Reset();
    inspect.CaptureGraphBuilder().Reset();
    inspect.Mux().Reset();
    inspect.VideoCapture().Reset();
    inspect.AudioCapture().Reset();
  }
}

}  // namespace

namespace {

using ombrix::capture::testing::CallLog;
using ombrix::capture::testing::FakeMux;

// One row for RunGraph: the state it finds and whether Run gets there, then the calls, the lines
// and the file name handed over that should follow.
struct RunCase {
  const char* name;
  OAFilterState before;
  bool reaches;
  // The state is read before and after. A graph that already runs skips Run, so its list is just
  // two GetState calls.
  std::vector<std::string> controlCalls;
  std::vector<std::u16string> messages;
  bool namesTheFile;
  // GoogleTest finds this friend through the argument's type and prints the row's name instead of
  // its raw bytes.
  friend void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }
};

class RunGraphFrom : public ::testing::TestWithParam<RunCase> {};

// Only a run from stopped hands the multiplexer the current file name.
TEST_P(RunGraphFrom, RunsWhenNeededAndNamesTheFileOnlyFromStopped) {
  const RunCase& c = GetParam();
  CCaptureFramework framework;
  CaptureFrameworkInspector inspect(framework);
  FakeMediaControl control;
  control.state = c.before;
  control.runReaches = c.reaches;
  if (!c.reaches) control.getStateResult = VFW_S_STATE_INTERMEDIATE;
  CallLog log;
  ComPtr<FakeMux> mux;
  // Attach takes the pointer without counting it, so the AddRef that follows supplies the
  // reference this ComPtr releases at the end.
  mux.Attach(new FakeMux(log));
  mux->AddRef();
  inspect.MediaControl() = &control;
  inspect.CaptureFileSink() = static_cast<IFileSinkFilter*>(mux.Get());
  DebugOutputCapture capture;

  EXPECT_EQ(framework.RunGraph(), c.reaches ? S_OK : VFW_S_STATE_INTERMEDIATE);
  EXPECT_EQ(control.calls, c.controlCalls);
  EXPECT_EQ(capture.Texts(), c.messages);
  // The name comes from the default pattern test%d.asf and the number 0. The stuck row expects
  // none although it began stopped, so the name is handed over only once the run has reached its
  // state.
  EXPECT_EQ(log.Has("MuxFileName test0.asf"), c.namesTheFile);
  inspect.MediaControl().Reset();
  inspect.CaptureFileSink().Reset();
}

// The row names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores; hence no spaces here, unlike in the stop table.
INSTANTIATE_TEST_SUITE_P(
    States, RunGraphFrom,
    ::testing::Values(RunCase{"Stopped", State_Stopped, true, {"GetState", "Run", "GetState"},
                              {u"Video save test0.asf\r\n"}, true},
                      RunCase{"Paused", State_Paused, true, {"GetState", "Run", "GetState"}, {}, false},
                      RunCase{"Running", State_Running, true, {"GetState", "GetState"}, {}, false},
                      RunCase{"StoppedAndStuck", State_Stopped, false, {"GetState", "Run", "GetState"},
                              {u"CCaptureFramework: Failed to change the filter state.\r\n"}, false}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST(CaptureFrameworkGraphStateTest, RunWithoutMediaControlGivesTheCoreComponentsMessage) {
  CCaptureFramework framework;
  DebugOutputCapture capture;
  EXPECT_EQ(framework.RunGraph(), E_FAIL);
  EXPECT_EQ(capture.Texts(), (std::vector<std::u16string>{
                                 u"CCaptureFramework: Core components needed for RunGraph unavailable.\r\n"}));
}

// The graph itself runs here; only the multiplexer's refusal turns the result into an error, and
// RunGraph passes that HRESULT on.
TEST(CaptureFrameworkGraphStateTest, RunReportsAFileNameTheMultiplexerRefuses) {
  CCaptureFramework framework;
  CaptureFrameworkInspector inspect(framework);
  FakeMediaControl control;
  control.state = State_Stopped;
  CallLog log;
  ComPtr<FakeMux> mux;
  mux.Attach(new FakeMux(log));
  mux->AddRef();
  mux->setFileNameResult = E_ACCESSDENIED;
  inspect.MediaControl() = &control;
  inspect.CaptureFileSink() = static_cast<IFileSinkFilter*>(mux.Get());
  DebugOutputCapture capture;
  EXPECT_EQ(framework.RunGraph(), E_ACCESSDENIED);
  // The failure line is expected twice, after a single line announcing the name.
  EXPECT_EQ(capture.Texts(), (std::vector<std::u16string>{u"Video save test0.asf\r\n",
                                                           u"CCaptureFramework: Failed to set the capture file name.\r\n",
                                                           u"CCaptureFramework: Failed to set the capture file name.\r\n"}));
  inspect.MediaControl().Reset();
  // Leaves the local ComPtr as the multiplexer's last holder. It is declared after the log, so the
  // double goes before the log it writes to.
  inspect.CaptureFileSink().Reset();
}

}  // namespace
