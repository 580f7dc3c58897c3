// The recording commands on a running graph of doubles: which streams are stopped at the current
// position, the events read until every stop is confirmed, the counts and lines written meanwhile,
// and each failure along the way. The doubles confirm a stop as soon as it is asked for, as the
// platform does for a stream that is not flowing.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/capture_commands.h"
#include "app/capture_streams.h"
#include "app/recording_state.h"
#include "media/base/event_codes.h"
#include "tests/capture/framework/capture_world.h"
#include "tests/capture/framework/message_box_answer.h"

namespace {

using ombrix::app::StopCaptureStreams;
using ombrix::capture::testing::CaptureWorld;
using ombrix::events::testing::ScriptedEvent;
using Texts = std::vector<std::u16string>;
using Calls = std::vector<std::string>;

// These constants are expected entries of the call log: stream, media type, filter, whether a
// start and a stop time were passed, then the start and stop cookies as two digits. In "56" the
// start cookie is 5 and the stop cookie 6, the one that confirms the video stop; "78" does the
// same for audio with 8.
const char kPreviewOff[] = "ControlStream preview Video VideoCapture null null 00";
// It differs from the preview-off entry by its stop time alone. The recorded times tell the same
// story: "null-null" turns the preview off, "null-max" turns it on again.
const char kPreviewOn[] = "ControlStream preview Video VideoCapture null stop 00";
const char kVideoStop[] = "ControlStream capture Video VideoCapture start stop 56";
const char kAudioStop[] = "ControlStream capture Audio AudioCapture start stop 78";
// This line is written once the stops have been accepted and before events are read, so it is
// missing when a stop is refused and present when only the confirmation fails.
const std::u16string kStopStreaming = u"stopstreaming\r\n\n\n";

// The cookie says which stop is confirmed: 6 for the video, 8 for the audio, 0 for a call made
// without cookies.
ScriptedEvent Stopped(LONG_PTR cookie) { return {EC_STREAM_CONTROL_STOPPED, 0, cookie}; }
// One such event raises g_SamplesProcessed by one, so three of them give "3 frames processed".
ScriptedEvent Sample() { return {EC_BUFFERING_SAMPLE_PROCESSED, 1, 0}; }

// A test calls Build with its component flags, then fills the script members, then runs a command.
// The ControlStream callback installed by Build reads those members when a call arrives, so they
// may be set after Build, but must be set before the command. Events it pushes wait in the graph's
// queue until the command reads them.
class CaptureCommandsTest : public ::testing::Test {
 protected:
  void Build(ComponentFlags flags) {
    // Counting from 0 makes the file names predictable: the stop tests expect test1.asf as the
    // next file.
    capture.inspect.VideoFileIndex() = 0;  // the process-wide framework keeps it from test to test
    ASSERT_TRUE(capture.Build(flags));
    // Keeps the global in step with the flags the graph was built from; TearDown clears it again.
    g_ComponentFlags = flags;
    // An arbitrary but recognisable position, which must come back as the stop time in "0-4242".
    capture.world.graph->position = 4242;
    capture.world.builder->onControlStream = [this](WORD startCookie, WORD stopCookie) {
      // The double has already recorded this call's times when it calls back, so the last entry
      // belongs to the current call. A refused call therefore still appears in the expected lists.
      const std::string& times = capture.world.builder->controlTimes.back();
      // The refusal comes before any event is pushed, so a refused stop leaves no confirmation
      // behind. Cookie 0 has to mean "refuse none", because the preview calls carry 0 themselves.
      if (times == refusedTimes || (refusedCookie != 0 && stopCookie == refusedCookie)) return E_ACCESSDENIED;
      // Start cookies 1 and 3 are confirmed at once. The 5 and 7 that accompany a stop get no
      // started event.
      if (startCookie == 1 || startCookie == 3)
        capture.world.graph->events.Push({EC_STREAM_CONTROL_STARTED, 0, startCookie});
      // Its cookie 0 matches neither 6 nor 8, so the wait has to pass over it without taking it
      // for an awaited stop.
      if (times == "null-null") capture.world.graph->events.Push(Stopped(0));  // the preview's own
      if (stopCookie == 6 || stopCookie == 8) {
        // The scripted events go in ahead of the confirmation, so they are read while the command
        // is still waiting for this stop.
        for (const ScriptedEvent& e : onStop[stopCookie]) capture.world.graph->events.Push(e);
        if (!holdConfirmation) capture.world.graph->events.Push(Stopped(stopCookie));
      }
      return S_OK;
    };
  }
  // The commands keep their state in process-wide globals, so what one test leaves there would
  // change the counts and the outcome of the next.
  void SetUp() override {
    g_VideoRecording = FALSE;
    g_CapturePaused = FALSE;
    g_SamplesProcessed = 0;
    g_FramesDropped = 0;
    g_RecordingFailure = S_OK;
  }
  void TearDown() override { g_ComponentFlags = 0; }
  // Run and Stop are kept in the filter so that an unexpected one breaks the comparison: stopping
  // the streams must leave the graph itself running.
  Calls StreamCalls() const { return capture.Calls({"ControlStream", "Run", "Stop"}); }

  // Events the stream sends before its stop is confirmed, by stop cookie.
  std::map<WORD, std::vector<ScriptedEvent>> onStop;
  bool holdConfirmation = false;  // each stop pushes no confirmation of its own
  // The ControlStream call with these times, or with this stop cookie, is refused.
  std::string refusedTimes = "none";
  WORD refusedCookie = 0;
  // Declared last and so destroyed first, while the members that the callback reads through its
  // captured this still exist.
  CaptureWorld capture{g_CaptureFramework};
};

TEST_F(CaptureCommandsTest, PauseStopsTheVideoAtTheCurrentPositionAndResumeStartsItAgain) {
  Build(DEFAULT_COMPONENT_FLAGS);
  // Queued in front of the video's confirmation, these three samples are read during the wait and
  // make up the count below.
  onStop[6] = {Sample(), Sample(), Sample()};
  ombrix::app::OnPauseResume(nullptr);
  EXPECT_EQ(g_CapturePaused, TRUE);
  EXPECT_EQ(StreamCalls(), (Calls{kPreviewOff, kVideoStop, kPreviewOn}));
  EXPECT_EQ(capture.world.builder->controlTimes, (Calls{"null-null", "0-4242", "null-max"}));
  EXPECT_EQ(g_SamplesProcessed, 3);
  EXPECT_EQ(capture.output.Texts(), (Texts{kStopStreaming, u"3 frames processed\r\n"}));

  // Dropping the pause's calls leaves the resume to be compared alone: one call on the video
  // stream with cookies 1 and 2, and none for the preview.
  capture.world.log.Clear();
  ombrix::app::OnPauseResume(nullptr);
  EXPECT_EQ(g_CapturePaused, FALSE);
  EXPECT_EQ(StreamCalls(), Calls{"ControlStream capture Video VideoCapture start stop 12"});
}

// Holds the cookies in the order their confirmations arrive.
struct StopOrder {
  const char* name;
  LONG_PTR first, second;
  friend void PrintTo(const StopOrder& o, std::ostream* os) { *os << o.name; }
};

class PauseWithAudio : public CaptureCommandsTest, public ::testing::WithParamInterface<StopOrder> {};

// The samples read between the two stops are counted only when the wait goes on to the second.
TEST_P(PauseWithAudio, WaitsForBothStopsInEitherOrder) {
  Build(DEFAULT_COMPONENT_FLAGS | AUDIO_CAPTURE_FILTER);
  holdConfirmation = true;
  // The audio stop is requested last, so its script can carry both confirmations. VideoFirst
  // queues 6, two samples, then 8. A wait that ended at the first confirmation would report 0
  // frames instead of 2, and one that insisted on a fixed order would fail in one of the two
  // cases.
  onStop[8] = {Stopped(GetParam().first), Sample(), Sample(), Stopped(GetParam().second)};
  EXPECT_EQ(StopCaptureStreams(), S_OK);
  EXPECT_EQ(StreamCalls(), (Calls{kPreviewOff, kVideoStop, kAudioStop, kPreviewOn}));
  EXPECT_EQ(capture.world.builder->controlTimes, (Calls{"null-null", "0-4242", "0-4242", "null-max"}));
  EXPECT_EQ(capture.output.Texts(), (Texts{kStopStreaming, u"2 frames processed\r\n"}));
}

INSTANTIATE_TEST_SUITE_P(Orders, PauseWithAudio,
                         ::testing::Values(StopOrder{"VideoFirst", 6, 8}, StopOrder{"AudioFirst", 8, 6}),
                         [](const ::testing::TestParamInfo<StopOrder>& info) { return std::string(info.param.name); });

TEST_F(CaptureCommandsTest, EveryTwentiethDroppedFrameAndEachDownstreamErrorAreWritten) {
  Build(DEFAULT_COMPONENT_FLAGS);
  // One line is written per twenty dropped frames, so 45 give two lines, at the 20th and the 40th,
  // and the last five give none.
  onStop[6] = std::vector<ScriptedEvent>(45, {EC_BUFFERING_BUFFER_FULL, 1, 1});
  // Inserted after 30 dropped frames, the error falls between the 20th and the 40th, which fixes
  // its line between the two "Frames dropped" lines. It does not fail the stop, which still
  // returns S_OK.
  onStop[6].insert(onStop[6].begin() + 30, {EC_BUFFERING_DOWNSTREAM_ERROR, 0, E_FAIL});
  EXPECT_EQ(StopCaptureStreams(), S_OK);
  EXPECT_EQ(g_FramesDropped, 45);
  // Without the framework's own lines, which its recorder thread writes in between.
  Texts texts = capture.output.Texts();
  std::erase(texts, u"Dropping video frames\r\n");
  EXPECT_EQ(texts, (Texts{kStopStreaming, u"Frames dropped\r\n",
                                           u"Buffering filter failed to deliver data downstream.\r\n",
                                           u"Frames dropped\r\n", u"0 frames processed\r\n"}));
}

// A failed file is never a success: the samples after the write error did not reach it.
TEST_F(CaptureCommandsTest, AWriteErrorStopsTheCountAndFailsTheStop) {
  Build(DEFAULT_COMPONENT_FLAGS);
  const HRESULT full = HRESULT_FROM_WIN32(ERROR_DISK_FULL);
  // The write error sits between the second and third sample. Reading past it would count 3; the
  // expected 2 shows that the count ends at the error.
  onStop[6] = {Sample(), Sample(), {EC_CAP_FILE_WRITE_ERROR, 0, full}, Sample()};
  g_VideoRecording = TRUE;
  ombrix::app::OnStopCapture(nullptr);
  EXPECT_EQ(g_SamplesProcessed, 2);
  EXPECT_EQ(g_RecordingFailure, full);
  const Texts texts = capture.output.Texts();
  // Single lines are counted here, not the whole output compared, so other lines may appear
  // between them without breaking the test.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), u"2 frames written before the recording failed\r\n"), 1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), u"Stopping the video capture failed."), 1);
  // The usual closing line must be absent, since the line for a failed recording takes its place.
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::u16string& t) { return t.ends_with(u"frames processed\r\n"); }), 0);
}

TEST_F(CaptureCommandsTest, AFileThatCouldNotBeMadeIsAFailedRecordingUntilTheNextStart) {
  Build(DEFAULT_COMPONENT_FLAGS);
  const HRESULT readOnly = HRESULT_FROM_WIN32(ERROR_WRITE_PROTECT);
  capture.world.builder->mux->answersCreate = true;
  // One result is queued, for the first start. The second start below is expected to succeed.
  capture.world.builder->mux->createResults = {readOnly};
  ombrix::app::OnStartCapture(nullptr);
  // The stop has to report the failure that the start met, though no sample was ever read: hence 0
  // frames written and a failed stop.
  ombrix::app::OnStopCapture(nullptr);
  Texts texts = capture.output.Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), u"Vantrel: Starting the video capture failed."), 1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), u"0 frames written before the recording failed\r\n"), 1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), u"Stopping the video capture failed."), 1);

  // Without clearing, the lines of the failed round would be counted again. The second round must
  // show the normal closing line and no failure, so the new start has to forget the old one.
  capture.output.Clear();
  ombrix::app::OnStartCapture(nullptr);
  ombrix::app::OnStopCapture(nullptr);
  texts = capture.output.Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), u"0 frames processed\r\n"), 1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), u"Stopping the video capture failed."), 0);
}

enum class StopSetup { AsBuilt, NoGraph, NoSeeking, NoPosition, NoConfirmation };

// One way for StopCaptureStreams to fail, with the HRESULT, the lines and the stream calls it must
// leave behind. The calls show how far the sequence got.
struct StopFailure {
  const char* name;
  StopSetup setup;
  std::string refusedTimes;
  WORD refusedCookie;
  HRESULT result;
  Texts texts;
  Calls calls;
  friend void PrintTo(const StopFailure& f, std::ostream* os) { *os << f.name; }
};

class StopCaptureStreamsFailure : public CaptureCommandsTest, public ::testing::WithParamInterface<StopFailure> {
 protected:
  // Must run after Build, because it takes away something from a graph that has been built.
  void Arrange(StopSetup setup) {
    switch (setup) {
      case StopSetup::AsBuilt:
        break;
      case StopSetup::NoGraph:
        g_CaptureFramework.Cleanup();
        // Tearing the graph down makes calls of its own; they are dropped so that the expected
        // list can be empty.
        capture.world.log.Clear();
        break;
      case StopSetup::NoSeeking:
        // Refusing this interface makes the query answer E_NOINTERFACE, before any stream is
        // touched.
        capture.world.graph->refused.push_back(IID_IMediaSeeking);
        break;
      case StopSetup::NoPosition:
        capture.world.graph->positionResult = E_UNEXPECTED;
        break;
      case StopSetup::NoConfirmation:  // the read times out, which a stopped recorder's does at once
        capture.StopRecorder();
        break;
    }
  }
};

TEST_P(StopCaptureStreamsFailure, WritesItAndReturnsWhatTheCallersReport) {
  const StopFailure& f = GetParam();
  Build(DEFAULT_COMPONENT_FLAGS | AUDIO_CAPTURE_FILTER);
  Arrange(f.setup);
  // Set just before the call under test, so that nothing earlier is refused.
  refusedTimes = f.refusedTimes;
  refusedCookie = f.refusedCookie;
  EXPECT_EQ(StopCaptureStreams(), f.result);
  EXPECT_EQ(capture.output.Texts(), f.texts);
  EXPECT_EQ(StreamCalls(), f.calls);
}

// The cases follow the order of the steps, so the expected calls grow from none to four. A refused
// preview-off is written and the sequence goes on, whereas a refused video stop ends it with
// neither the audio stop nor the preview restart. NoGraph and NoConfirmation return S_OK, so there
// the written line is the one sign of what happened.
INSTANTIATE_TEST_SUITE_P(
    Steps, StopCaptureStreamsFailure,
    ::testing::Values(
        StopFailure{"NoGraph", StopSetup::NoGraph, "", 0, S_OK,
                    Texts{u"Vantrel: Failed to retrieve the capture graph builder."}, Calls{}},
        StopFailure{"NoSeeking", StopSetup::NoSeeking, "", 0, E_NOINTERFACE,
                    Texts{u"CCaptureFramework: Retrieving the MediaSeeking interface failed.\r\n"}, Calls{}},
        StopFailure{"NoPosition", StopSetup::NoPosition, "", 0, E_UNEXPECTED,
                    Texts{u"Vantrel: Failed to retrieve the current position."}, Calls{}},
        StopFailure{"PreviewOffRefusedGoesOn", StopSetup::AsBuilt, "null-null", 0, S_OK,
                    Texts{u"Vantrel: Failed to pause the preview stream.", kStopStreaming, u"0 frames processed\r\n"},
                    Calls{kPreviewOff, kVideoStop, kAudioStop, kPreviewOn}},
        StopFailure{"VideoStopRefused", StopSetup::AsBuilt, "", 6, E_ACCESSDENIED,
                    Texts{u"Vantrel: Failed to stop the video stream."}, Calls{kPreviewOff, kVideoStop}},
        StopFailure{"AudioStopRefused", StopSetup::AsBuilt, "", 8, E_ACCESSDENIED,
                    Texts{u"Vantrel: Failed to stop the audio stream."}, Calls{kPreviewOff, kVideoStop, kAudioStop}},
        StopFailure{"NoConfirmation", StopSetup::NoConfirmation, "", 0, S_OK,
                    Texts{kStopStreaming, u"Vantrel: Failed to process events."},
                    Calls{kPreviewOff, kVideoStop, kAudioStop}},
        StopFailure{"PreviewOnRefused", StopSetup::AsBuilt, "null-max", 0, E_ACCESSDENIED,
                    Texts{kStopStreaming, u"0 frames processed\r\n", u"Vantrel: Failed to restart the preview stream."},
                    Calls{kPreviewOff, kVideoStop, kAudioStop, kPreviewOn}}),
    [](const ::testing::TestParamInfo<StopFailure>& info) { return std::string(info.param.name); });

TEST_F(CaptureCommandsTest, StopCaptureClosesTheFileAndRunsTheGraphForTheNextOne) {
  Build(DEFAULT_COMPONENT_FLAGS);
  ombrix::app::OnStartCapture(nullptr);
  ASSERT_EQ(g_VideoRecording, TRUE);
  // The start and the build log calls of the same kinds; only those made by the stop are to be
  // compared.
  capture.world.log.Clear();
  capture.output.Clear();
  ombrix::app::OnStopCapture(nullptr);
  EXPECT_EQ(g_VideoRecording, FALSE);
  EXPECT_EQ(g_CapturePaused, FALSE);
  // The order matters: the video is stopped at its position, the graph is stopped, the stream's
  // times are taken off with a null-null call, and the graph runs again before the next file is
  // named. The filter "ControlStream capture" leaves the preview calls out.
  EXPECT_EQ(capture.Calls({"ControlStream capture", "Stop", "Run", "MuxFileName"}),
            (Calls{kVideoStop, "Stop", "ControlStream capture Video VideoCapture null null 00", "Run",
                   "MuxFileName test1.asf"}));
  EXPECT_EQ(capture.output.Texts(),
            (Texts{kStopStreaming, u"0 frames processed\r\n", u"Verifying the video file.\r\n",
                   u"VerifyVideoFileCaptured\r\n", u"Video save test1.asf\r\n"}));
  EXPECT_EQ(capture.world.graph->state, State_Running);
}

TEST_F(CaptureCommandsTest, StopCaptureRunsTheGraphAgainAfterAFailedStop) {
  Build(DEFAULT_COMPONENT_FLAGS);
  g_VideoRecording = TRUE;
  g_CapturePaused = TRUE;
  // Refuses the video stop, so the streams are never confirmed as stopped. Both flags must still
  // fall, and the file check, the new name and the running graph must follow as after a good stop.
  refusedCookie = 6;
  ombrix::app::OnStopCapture(nullptr);
  EXPECT_EQ(g_VideoRecording, FALSE);
  EXPECT_EQ(g_CapturePaused, FALSE);
  EXPECT_EQ(capture.output.Texts(),
            (Texts{u"Vantrel: Failed to stop the video stream.", u"Stopping the video capture failed.",
                   u"Verifying the video file.\r\n", u"VerifyVideoFileCaptured\r\n", u"Video save test1.asf\r\n"}));
  EXPECT_EQ(capture.world.graph->state, State_Running);
}

TEST_F(CaptureCommandsTest, ASecondStartOnlyTellsTheUserAndZeroesTheCounts) {
  Build(DEFAULT_COMPONENT_FLAGS);
  ombrix::app::OnStartCapture(nullptr);
  ASSERT_EQ(g_VideoRecording, TRUE);
  // Values other than zero, so that the reset by the second start can be seen.
  g_SamplesProcessed = 7;
  g_FramesDropped = 3;
  g_CapturePaused = TRUE;
  capture.world.log.Clear();
  // Has to exist before the command runs, since the command shows a message box that would
  // otherwise wait for a user.
  MessageBoxAnswer answer;
  ombrix::app::OnStartCapture(nullptr);
  EXPECT_TRUE(answer.Shown());
  EXPECT_EQ(answer.Text(), u"Already Video Recording");
  EXPECT_EQ(g_SamplesProcessed, 0);
  EXPECT_EQ(g_FramesDropped, 0);
  // Still TRUE, while the counts were zeroed: a refused second start leaves the pause of the
  // running recording as it is.
  EXPECT_EQ(g_CapturePaused, TRUE);
  EXPECT_EQ(StreamCalls(), Calls{});
}

TEST_F(CaptureCommandsTest, FailedStartsAndStillsAreWrittenAndTheStateStillMoves) {
  Build(DEFAULT_COMPONENT_FLAGS);
  capture.StopRecorder();
  g_CapturePaused = TRUE;
  ombrix::app::OnStartCapture(nullptr);
  // The flag goes up even though the start failed, which lets a later stop report the failure.
  EXPECT_EQ(g_VideoRecording, TRUE);
  EXPECT_EQ(g_CapturePaused, FALSE);
  ombrix::app::OnStillCapture(nullptr);
  const Texts texts = capture.output.Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), u"Vantrel: Starting the video capture failed."), 1);
  EXPECT_EQ(texts.back(), u"Vantrel: Capturing a still image failed.");
}

}  // namespace
