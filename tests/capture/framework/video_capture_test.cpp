// Opening the capture streams into the file: the stream-control calls for each set of capture
// filters, the started events that confirm them, backing out of a failed start, the sticky
// buffering results, and moving on to the next file.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "capture/capture_framework.h"
#include "capture/capture_results.h"
#include "media/base/event_codes.h"
#include "tests/capture/framework/capture_world.h"

namespace {

using ombrix::capture::testing::CaptureWorld;
using Texts = std::vector<std::u16string>;
using Calls = std::vector<std::string>;

// Expected log entries of the stream-control calls. The digits at the end are the two cookies
// written together: 12 is start cookie 1 followed by 2, and 34 is start cookie 3 followed by 4.
// The started events must carry the matching start cookie, 1 for video and 3 for audio.
const char kVideoOpen[] = "ControlStream capture Video VideoCapture start stop 12";
const char kAudioOpen[] = "ControlStream capture Audio AudioCapture start stop 34";
// One call that names neither media type nor filter and so covers both streams with the video
// cookies.
const char kAllOpen[] = "ControlStream capture none none start stop 12";

// One set of filters with the calls it should cause. The list of opens is the expected log and
// also tells the test which call is the last, so it must be complete and in order.
struct StartCase {
  const char* name;
  ComponentFlags flags;
  Calls opens;
  // Started cookies the streams send when opened. A file write error reported between them
  // shows in the result when the wait took the second one, not just the first.
  std::vector<WORD> started;
  friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
};

// The framework is declared before the world that refers to it, so the world is torn down first.
class StartVideoCaptureCase : public ::testing::TestWithParam<StartCase> {
 protected:
  CCaptureFramework framework;
  CaptureWorld capture{framework};
};

// Answers the opening calls with scripted started events. Where two starts are due, a write error
// sits between them: a wait that ended at the first start would return S_OK, while one that goes
// on to the second meets the error and returns CAPTURE_E_FILE_WRITE.
TEST_P(StartVideoCaptureCase, OpensEachStreamAndWaitsForEveryStart) {
  const StartCase& c = GetParam();
  ASSERT_TRUE(capture.Build(c.flags));
  size_t opens = 0;
  // Events follow the last opening call (closing calls at the teardown carry no cookie).
  capture.world.builder->onControlStream = [&](WORD startCookie, WORD) {
    // With audio and video the audio call counts 1 < 2 and returns, and the video call reaches 2
    // and sends the events. The cookie has to be tested first: calls at the teardown come after
    // this test body has returned, when the local counter is gone, and the short circuit keeps
    // them from touching it.
    if (startCookie == 0 || ++opens < c.opens.size()) return S_OK;
    // The first start is recorded before the wait begins; the rest follow the write error.
    EXPECT_TRUE(capture.Deliver(EC_STREAM_CONTROL_STARTED, 0, c.started[0]));
    if (c.started.size() > 1) {
      // These two are only queued at the source, unlike the delivered event above, so the wait has
      // to go on until they arrive.
      capture.world.graph->events.Push({EC_CAP_FILE_WRITE_ERROR, 0, E_FAIL});
      capture.world.graph->events.Push({EC_STREAM_CONTROL_STARTED, 0, c.started[1]});
    }
    return S_OK;
  };
  const HRESULT expected = c.started.size() > 1 ? CAPTURE_E_FILE_WRITE : S_OK;
  EXPECT_EQ(framework.StartVideoCapture(), expected);
  // Including Run and Stop in the filter shows that a confirmed start neither stops nor restarts
  // the graph.
  EXPECT_EQ(capture.Calls({"ControlStream", "Run", "Stop"}), c.opens);
  EXPECT_EQ(capture.world.builder->controlTimes, Calls(c.opens.size(), "0-max"));
  EXPECT_EQ(capture.output.Texts(), Texts{});
}

// The two AudioVideo rows expect the same calls, audio before video, and differ only in the order
// of the confirmations, which must not matter. The simultaneous row makes one call but needs
// cookie 1 twice, once for each stream. Without an audio filter the simultaneous flag changes
// nothing and the plain video call is expected.
INSTANTIATE_TEST_SUITE_P(
    Filters, StartVideoCaptureCase,
    ::testing::Values(StartCase{"VideoOnly", DEFAULT_COMPONENT_FLAGS, {kVideoOpen}, {1}},
                      StartCase{"AudioVideoAudioFirst", DEFAULT_COMPONENT_FLAGS | AUDIO_CAPTURE_FILTER,
                                {kAudioOpen, kVideoOpen}, {3, 1}},
                      StartCase{"AudioVideoVideoFirst", DEFAULT_COMPONENT_FLAGS | AUDIO_CAPTURE_FILTER,
                                {kAudioOpen, kVideoOpen}, {1, 3}},
                      StartCase{"SimultaneousNeedsTwoStarts",
                                DEFAULT_COMPONENT_FLAGS | AUDIO_CAPTURE_FILTER | SIMULTANEOUS_CONTROL, {kAllOpen},
                                {1, 1}},
                      StartCase{"SimultaneousVideoOnly", DEFAULT_COMPONENT_FLAGS | SIMULTANEOUS_CONTROL,
                                {kVideoOpen}, {1}}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

class StartVideoCaptureTest : public ::testing::Test {
 protected:
  CCaptureFramework framework;
  CaptureWorld capture{framework};
};

// The event arrives inside the opening call, before any wait can have begun. A wait that looked
// only at new events would miss it.
TEST_F(StartVideoCaptureTest, AStartedEventRecordedBeforeTheWaitCounts) {
  ASSERT_TRUE(capture.Build(DEFAULT_COMPONENT_FLAGS));
  capture.world.builder->onControlStream = [&](WORD, WORD) {
    EXPECT_TRUE(capture.Deliver(EC_STREAM_CONTROL_STARTED, 0, 1));
    return S_OK;
  };
  EXPECT_EQ(framework.StartVideoCapture(), S_OK);
}

TEST_F(StartVideoCaptureTest, AMissingConfirmationIsExplainedAndTheGraphRestarted) {
  ASSERT_TRUE(capture.Build(DEFAULT_COMPONENT_FLAGS));
  // With the recorder stopped no started event can be recorded, so the wait fails although the
  // stream was opened without an error.
  capture.StopRecorder();
  EXPECT_EQ(framework.StartVideoCapture(), E_FAIL);
  // The way back: stop the graph, withdraw the stream control with null times and zero cookies,
  // then run the graph again.
  EXPECT_EQ(capture.Calls({"ControlStream capture Video", "Run", "Stop"}),
            (Calls{kVideoOpen, "Stop", "ControlStream capture Video VideoCapture null null 00", "Run"}));
  const Texts texts = capture.output.Texts();
  // Guards the indexes below. Only the first two and the last two lines are fixed; the listing of
  // events between them may have any length.
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts.front(), u"CCaptureFramework: Failed to retrieve the control stream event.\r\n");
  EXPECT_EQ(texts[1],
            u"CCaptureFramework: Failed to retrieve the control stream event for starting audio or video.\r\n");
  EXPECT_EQ(texts[texts.size() - 2], u"End of event list.\r\n");
  EXPECT_EQ(texts.back(), u"Video save test0.asf\r\n");
}

// Audio is opened first, so a refusal of cookie 3 means the video is never tried, while a refusal
// of cookie 1 comes after the audio was opened. In both cases the refusing call's own result is
// returned.
TEST_F(StartVideoCaptureTest, ARefusedOpenStopsThereAndRestartsTheGraph) {
  struct Case {
    const char* name;
    WORD refusedCookie;
    Calls calls;
    std::u16string message;
  } cases[] = {
      {"audio, the first", 3, {kAudioOpen, "Stop", "Run"}, u"CCaptureFramework: Failed to start the audio capture.\r\n"},
      {"video, the second", 1, {kAudioOpen, kVideoOpen, "Stop", "Run"},
       u"CCaptureFramework: Failed to start the video capture.\r\n"},
  };
  for (const Case& c : cases) {
    // A new framework and world for each case, so calls and lines of the first case cannot show up
    // in the second.
    CCaptureFramework f;
    CaptureWorld world{f};
    ASSERT_TRUE(world.Build(DEFAULT_COMPONENT_FLAGS | AUDIO_CAPTURE_FILTER)) << c.name;
    world.world.builder->onControlStream = [&](WORD start, WORD) { return start == c.refusedCookie ? E_ACCESSDENIED : S_OK; };
    EXPECT_EQ(f.StartVideoCapture(), E_ACCESSDENIED) << c.name;
    // The prefixes end in "start", so calls that withdraw the control with null times would not be
    // listed here.
    EXPECT_EQ(world.Calls({"ControlStream capture Video VideoCapture start", "ControlStream capture Audio AudioCapture start",
                           "Run", "Stop"}),
              c.calls)
        << c.name;
    // The run from stopped names the file again.
    EXPECT_EQ(world.output.Texts(), (Texts{c.message, u"Video save test0.asf\r\n"})) << c.name;
  }
}

// A graph whose building failed at the builder keeps the camera it had made.
TEST_F(StartVideoCaptureTest, CaptureFiltersWithoutTheBuilderAreRefused) {
  capture.world.FailCreation(CLSID_CaptureGraphBuilder);
  ASSERT_FALSE(capture.Build(DEFAULT_COMPONENT_FLAGS));
  // Shows that the camera is there, so the refusal below comes from the missing builder and not
  // from a missing filter.
  ASSERT_TRUE(capture.inspect.VideoCapture());
  EXPECT_EQ(framework.StartVideoCapture(), E_FAIL);
  EXPECT_EQ(capture.output.Texts(), Texts{u"CCaptureFramework: Core components needed for StartVideoCapture unavailable.\r\n"});
}

// Without capture filters nothing is opened or awaited; only the statistics speak.
TEST_F(StartVideoCaptureTest, StickyBufferingFailuresTakePrecedenceInOrder) {
  ASSERT_TRUE(capture.Build(DEFAULT_COMPONENT_FLAGS));
  // The default flags bring no audio filter, so without this one there is no capture filter left.
  capture.inspect.VideoCapture().Reset();
  // A marker in the event record, looked up again at the end to show that no start cleared it.
  ASSERT_TRUE(capture.Deliver(EC_STREAM_CONTROL_STOPPED, 0, 6));
  // A file write error wins over a downstream failure, which wins over dropped frames: with both
  // flags set and 5 drops on each stream the result is CAPTURE_E_FILE_WRITE. A drop count matters
  // only when it is above zero, and either stream's count is enough.
  struct Case {
    BOOL fileWrite, downstream;
    LONG videoDropped, audioDropped;
    HRESULT result;
  } cases[] = {
      {FALSE, FALSE, 0, 0, S_OK},
      {FALSE, FALSE, 1, 0, CAPTURE_E_FRAMES_DROPPED},
      {FALSE, FALSE, 0, 1, CAPTURE_E_FRAMES_DROPPED},
      {FALSE, FALSE, -1, 0, S_OK},  // a wrapped count is no drop
      {FALSE, TRUE, 5, 5, CAPTURE_E_DOWNSTREAM},
      {TRUE, TRUE, 5, 5, CAPTURE_E_FILE_WRITE},
      {TRUE, FALSE, 0, 0, CAPTURE_E_FILE_WRITE},
  };
  for (const Case& c : cases) {
    // Sets all four values anew, so no row depends on the one before it.
    capture.inspect.SetBufferingFailures(c.fileWrite, c.downstream, c.videoDropped, c.audioDropped);
    EXPECT_EQ(framework.StartVideoCapture(), c.result)
        << c.fileWrite << c.downstream << " " << c.videoDropped << " " << c.audioDropped;
  }
  EXPECT_EQ(capture.Calls({"ControlStream", "Run", "Stop"}), Calls{});
  // The record was not cleared either.
  const EventMatchRule any{0, 0, 0, 0};
  // A rule without match flags compares nothing and so accepts the marker event, whatever its
  // values.
  EXPECT_NE(capture.inspect.EventRecorder().FindFirstEvent(1, &any), nullptr);
}

// The recording's file is made before its streams open: a numbered name taken by then moves on,
// a file that cannot be made fails the start with its reason, and a resume keeps the open file.
class VideoFileCreationTest : public StartVideoCaptureTest {
 protected:
  // Builds a graph whose mux answers file creation and whose streams confirm each opening at once
  // with the cookie they were given. Each test then has only to script the mux's answers.
  void SetUp() override {
    ASSERT_TRUE(capture.Build(DEFAULT_COMPONENT_FLAGS));
    // The double exists only once the graph is built, and mux() dereferences it without a check.
    ASSERT_TRUE(capture.world.builder->mux);
    mux().answersCreate = true;
    capture.world.builder->onControlStream = [&](WORD startCookie, WORD) {
      if (startCookie != 0) {
        EXPECT_TRUE(capture.Deliver(EC_STREAM_CONTROL_STARTED, 0, startCookie));
      }
      return S_OK;
    };
    // Lines written while building are not part of what the tests compare.
    capture.output.Clear();
  }
  ombrix::capture::testing::FakeMux& mux() { return *capture.world.builder->mux; }
  // Keeps only naming, creating and opening, in the order they happened, which is the order these
  // tests are about.
  Calls FileCalls() const { return capture.Calls({"MuxFileName", "CreateNow", "ControlStream capture Video"}); }
};

// Each CreateNow takes the next scripted result and succeeds once they are used up. Two taken
// names therefore lead from test0 over test1 to test2, leaving the file index at 2, and only the
// name finally used is announced.
TEST_F(VideoFileCreationTest, ATakenNumberedNameMovesOnToTheNextFreeOne) {
  const HRESULT taken = HRESULT_FROM_WIN32(ERROR_FILE_EXISTS);
  mux().createResults = {taken, taken};
  EXPECT_EQ(framework.StartVideoCapture(), S_OK);
  EXPECT_EQ(FileCalls(), (Calls{"MuxFileName test0.asf", "CreateNow 1", "MuxFileName test1.asf", "CreateNow 1",
                                "MuxFileName test2.asf", "CreateNow 1", kVideoOpen}));
  EXPECT_EQ(capture.inspect.VideoFileIndex(), 2);
  EXPECT_EQ(capture.output.Texts(), Texts{u"Video save test2.asf\r\n"});
}

// Another number would not help against a read-only file system, so there is one attempt only. The
// error comes back unchanged, and the missing opening call shows that creation comes first.
TEST_F(VideoFileCreationTest, AFileThatCannotBeMadeFailsTheStartBeforeAnyStreamOpens) {
  const HRESULT readOnly = HRESULT_FROM_WIN32(ERROR_WRITE_PROTECT);
  mux().createResults = {readOnly};
  EXPECT_EQ(framework.StartVideoCapture(), readOnly);
  EXPECT_EQ(FileCalls(), (Calls{"MuxFileName test0.asf", "CreateNow 1"}));
  EXPECT_EQ(capture.output.Texts(),
            Texts{u"CCaptureFramework: Cannot create the video file test0.asf: the file system is read-only.\r\n"});
}

// The digit logged with CreateNow is 0 for this name and 1 for a numbered one. With no number to
// move on to, a failed creation ends the start after one attempt.
TEST_F(VideoFileCreationTest, ANameWithoutANumberIsReplacedAndATakenOneIsAFailure) {
  ASSERT_EQ(framework.SetVideoFileName(u"take.asf"), S_OK);
  capture.output.Clear();
  EXPECT_EQ(framework.StartVideoCapture(), S_OK);
  mux().createResults = {HRESULT_FROM_WIN32(ERROR_DIRECTORY)};
  EXPECT_EQ(framework.StartVideoCapture(), HRESULT_FROM_WIN32(ERROR_DIRECTORY));
  // The first entry comes from SetVideoFileName itself. The next three belong to the start that
  // works, the last two to the one that fails before opening a stream.
  EXPECT_EQ(FileCalls(), (Calls{"MuxFileName take.asf", "MuxFileName take.asf", "CreateNow 0", kVideoOpen,
                                "MuxFileName take.asf", "CreateNow 0"}));
  EXPECT_EQ(capture.output.Texts(),
            Texts{u"CCaptureFramework: Cannot create the video file take.asf: the name is a folder.\r\n"});
}

// Two answers mean that the file is already open: the mux refuses the name with VFW_E_WRONG_STATE,
// and then CreateNow is skipped, or it takes the name and CreateNow returns S_FALSE. Both times
// the streams open, no other name is tried and no line is written.
TEST_F(VideoFileCreationTest, AResumeKeepsTheOpenFile) {
  mux().setFileNameResult = VFW_E_WRONG_STATE;
  EXPECT_EQ(framework.StartVideoCapture(), S_OK);
  mux().setFileNameResult = S_OK;
  mux().createResults = {S_FALSE};
  EXPECT_EQ(framework.StartVideoCapture(), S_OK);
  EXPECT_EQ(FileCalls(), (Calls{"MuxFileName test0.asf", kVideoOpen, "MuxFileName test0.asf", "CreateNow 1", kVideoOpen}));
  EXPECT_EQ(capture.output.Texts(), Texts{});
}

// The line appears when the event is delivered, without another start or wait. The same error is
// delivered twice but may be reported only once, since a full disk can repeat it.
TEST_F(VideoFileCreationTest, AWriteErrorIsSaidAtOnceWithTheFileAndTheReason) {
  EXPECT_EQ(framework.StartVideoCapture(), S_OK);
  const HRESULT full = HRESULT_FROM_WIN32(ERROR_DISK_FULL);
  ASSERT_TRUE(capture.Deliver(EC_CAP_FILE_WRITE_ERROR, 0, full));
  ASSERT_TRUE(capture.Deliver(EC_CAP_FILE_WRITE_ERROR, 0, full));
  EXPECT_EQ(capture.output.Texts(),
            Texts{u"CCaptureFramework: Writing the video file test0.asf failed: no space left on the device.\r\n"});
}

// The index is a SHORT, so 32767 + 1 wraps to -32768, and -1 moves on to 0. The number advances
// although the call returns S_FALSE for the null argument.
TEST(VerifyVideoFileCapturedTest, MovesTheFileNumberOnWithSixteenBitWrap) {
  CCaptureFramework framework;
  CaptureFrameworkInspector inspect(framework);
  ombrix::kernel::testing::DebugOutputCapture output;
  for (const auto& [before, after] : {std::pair<SHORT, SHORT>{-1, 0}, {4, 5}, {32767, -32768}}) {
    inspect.VideoFileIndex() = before;
    EXPECT_EQ(framework.VerifyVideoFileCaptured(nullptr), S_FALSE);
    EXPECT_EQ(inspect.VideoFileIndex(), after);
  }
  // One line for each of the three calls, the wrapping one included.
  EXPECT_EQ(output.Texts(), Texts(3, u"VerifyVideoFileCaptured\r\n"));
}

}  // namespace
