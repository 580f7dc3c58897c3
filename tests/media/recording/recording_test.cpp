// The recording path as a whole, driven as the application drives it: the NULL camera through
// the buffering filter, the WMV2 encoder and the ASF multiplexer into a real file, started and
// stopped by stream control on a running graph. The files are checked with ffprobe, ffmpeg and
// mediainfo, and frame by frame through the stripe the camera writes into every frame.
// These take real seconds: the camera runs at 30 frames a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "media/base/event_codes.h"
#include "media/filters/asf_mux/writer/file_output.h"
#include "media/filters/asf_mux/writer/header_objects.h"
#include "platform/com/apartment.h"
#include "platform/kernel/device_manager.h"
#include "tests/media/filters/asf_mux/support/asf_test_reader.h"
#include "tests/media/filters/asf_mux/support/file_size_limit.h"
#include "tests/media/filters/asf_mux/support/tool_run.h"
#include "tests/media/recording/recorded_stripes.h"
#include "tests/media/recording/recording_graph.h"
#include "tests/support/temp_folder.h"

namespace ombrix::media::recording {
namespace {

using asf::testing::DecodeAll;
using asf::testing::MediaInfo;
using asf::testing::ProbeEntry;
using namespace std::chrono_literals;

constexpr double kFrameSeconds = 1.0 / 30;
// The same frame in 100-ns units: 10,000,000 / 30, rounded down.
constexpr REFERENCE_TIME kFrameUnits = 333333;
// In frames, for the ones gained or lost where a recording starts and ends; times kFrameSeconds it
// allows about 0.067 s.
constexpr int kFrameTolerance = 2;

// The application's cookies: video starts with 1, stops with 6; a resumed start uses 3.
constexpr WORD kStartCookie = 1;
constexpr WORD kResumeCookie = 3;
// StartRecording also sends cookie + 1 and RequestStop cookie - 1, here 2, 4 and 5. None of them
// equals a cookie the tests wait for, so keep that so when changing these.
constexpr WORD kStopCookie = 6;

// Text that doesn't start with a number reads as 0.
double ProbeSeconds(const std::filesystem::path& file, const std::string& streams, const std::string& entry) {
  return std::atof(ProbeEntry(file, streams, entry).c_str());
}

// The frames ffprobe counted by reading the stream, not a figure taken from the header.
int ProbeFrames(const std::filesystem::path& file) {
  return std::atoi(ProbeEntry(file, "v:0", "stream=nb_read_frames").c_str());
}

// The buffering filter's param1: 1 for video, 0 for audio.
int SamplesPassed(const MediaEventLog& events, LONG_PTR stream) {
  // Counts the whole log, so samples of earlier runs of the same graph are included.
  return events.Count(EventMatch(EC_BUFFERING_SAMPLE_PROCESSED).Param1(stream));
}
int VideoSamplesPassed(const MediaEventLog& events) { return SamplesPassed(events, 1); }

// Gives each test a COM apartment, a temporary current folder and a graph made on demand by Build.
// The graph is optional so that TearDown can destroy it at a chosen moment, ahead of the fixture's
// other members.
class RecordingPath : public ::testing::Test {
 protected:
  // The test's folder is the current one, so a file made under a relative name shows there.
  void SetUp() override {
    // At least 0 rather than S_OK, because S_FALSE, for a thread already initialized, is a success
    // too.
    ASSERT_GE(CoInitializeEx(nullptr, COINIT_MULTITHREADED), 0);
    std::filesystem::current_path(folder_.path());
  }
  void TearDown() override {
    // The graph holds COM pointers and maybe an open file, so it goes before CoUninitialize and
    // before the folder is removed.
    graph_.reset();
    // Left before folder_ is destroyed, so the process doesn't stay in a folder that is being
    // deleted.
    std::filesystem::current_path(startFolder_);
    CoUninitialize();
  }

  void Build(const RecordingOptions& options = {}) {
    graph_.emplace();
    ASSERT_EQ(graph_->Build(options), S_OK) << graph_->Failure();
  }

  // Records for `span` of stream time from the start event on.
  void RecordFor(CaptureStreams streams, WORD startCookie, std::chrono::milliseconds span) {
    // These are EXPECT so that a failed start or wait still leads to the stop request below.
    EXPECT_EQ(graph_->StartRecording(streams, startCookie), S_OK) << "the stream starts";
    // Read only after the start events have come. The graph has been running for a while by then,
    // so a span counted from 0 would record too little.
    const REFERENCE_TIME from = graph_->Position();
    EXPECT_TRUE(graph_->RecordUntil(from, span));
    // Pauses and final stops share this cookie; StopRecording counts the earlier events first, so
    // a second stop still waits for new ones.
    EXPECT_EQ(graph_->StopRecording(streams, kStopCookie), S_OK) << "the stream stops";
  }

  // "CAM1:" is the NULL camera, whatever cameras this machine has.
  kernel::testing::DeviceTableOverride devices_{DEVCLASS_CAMERA_GUID, {u"CAM1:"}};
  // Initialized when the fixture is constructed, before SetUp changes the current folder.
  const std::filesystem::path startFolder_ = std::filesystem::current_path();
  test_support::TempFolder folder_;
  std::optional<RecordingGraph> graph_;
};

// The same frames are counted three ways, by ffprobe, by the buffering filter's events and by the
// decoded stripes, and all three must agree exactly. Only the comparison with the clock has a
// tolerance.
TEST_F(RecordingPath, ThreeSecondsAt640x480AreEveryFrameInOrderWithTheHeaderAsSet) {
  Build();
  const auto file = folder_ / "clip.asf";
  ASSERT_EQ(graph_->RunInto(file), S_OK);
  RecordFor(CaptureStreams::Video, kStartCookie, 3000ms);
  ASSERT_EQ(graph_->Stop(), S_OK);
  const MediaEventLog& events = graph_->Events();
  EXPECT_EQ(events.Count(EventMatch(EC_BUFFERING_BUFFER_FULL)), 0) << "nothing dropped";
  EXPECT_EQ(events.Count(EventMatch(EC_CAP_FILE_WRITE_ERROR)), 0);

  EXPECT_EQ(ProbeEntry(file, "v:0", "stream=codec_name,width,height"), "wmv2\n640\n480");
  // Read after Stop, which completes the file and takes the last events; the exact comparison
  // below depends on both.
  const int frames = ProbeFrames(file);
  // 3 s at 30 frames a second is 90, so 88 to 92 pass.
  EXPECT_NEAR(frames, 90, kFrameTolerance);
  EXPECT_EQ(frames, VideoSamplesPassed(events)) << "every sample passed on is in the file";
  // Measured against the frames really in the file, not the 3 s asked for: 90 frames must last 3.0
  // s, give or take 0.067.
  EXPECT_NEAR(ProbeSeconds(file, "", "format=duration"), frames * kFrameSeconds, kFrameTolerance * kFrameSeconds);
  EXPECT_EQ(DecodeAll(file).err, "");
  // The builder was first given the relative name "test.asf", which would appear in this folder
  // because SetUp made it the current one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 1)
      << "only the named file, none under the builder's first name";

  // The width and height must be those of the recording, since the decoded frames are read as raw
  // pictures.
  const RecordedStripes stripes = ReadRecordedStripes(file, 640, 480);
  EXPECT_EQ(stripes.errors, "");
  EXPECT_EQ(stripes.frames, frames);
  EXPECT_EQ(stripes.stamps.size(), static_cast<size_t>(frames)) << "every frame's stripe reads";
  // An empty list means every step was +1; with as many stamps as frames, no unreadable frame can
  // hide a gap.
  EXPECT_EQ(SequenceJumps(stripes.stamps), std::vector<std::int64_t>{}) << "no frame missing or repeated";

  // MediaInfo has its own names for what ConfigureHeader set: the author comes back as Performer
  // and the description as Comment.
  EXPECT_EQ(MediaInfo(file, "General;%Title%|%Performer%|%Copyright%|%Comment%|%Rating%"),
            "Title of the ASF File|Author of the ASF File|Copyright of the ASF File|Description of the ASF File|"
            "Rating of the ASF File");
  EXPECT_EQ(MediaInfo(file, "Video;%Format%|%CodecID_Description%|%Width%x%Height%"),
            "WMV2|WMV2 Video - Professional|640x480");
}

// Stopping the stream and starting it again within one run: the frames of the pause are missing
// from the file, nothing is repeated, and the file's clock leaves the pause out.
TEST_F(RecordingPath, APauseLeavesOutItsFramesAndItsTimeAndRepeatsNone) {
  Build();
  const auto file = folder_ / "paused.asf";
  ASSERT_EQ(graph_->RunInto(file), S_OK);
  RecordFor(CaptureStreams::Video, kStartCookie, 1000ms);
  // Read after the stopped event has come, so it marks the end of the first stretch.
  const REFERENCE_TIME pausedAt = graph_->Position();
  // The graph runs on with the capture pins closed; only stream time passes for the file.
  ASSERT_TRUE(graph_->RecordUntil(pausedAt, 1000ms));
  const REFERENCE_TIME resumedAt = graph_->Position();
  RecordFor(CaptureStreams::Video, kResumeCookie, 1000ms);
  ASSERT_EQ(graph_->Stop(), S_OK);
  EXPECT_EQ(graph_->Events().Count(EventMatch(EC_BUFFERING_BUFFER_FULL)), 0);

  const RecordedStripes stripes = ReadRecordedStripes(file, 640, 480);
  EXPECT_EQ(stripes.errors, "");
  ASSERT_EQ(stripes.stamps.size(), static_cast<size_t>(stripes.frames)) << "every frame's stripe reads";
  // Two stretches of about 30 frames, each with its own start and end, hence twice the tolerance:
  // 56 to 64.
  EXPECT_NEAR(stripes.frames, 60, 2 * kFrameTolerance);
  const std::vector<std::int64_t> jumps = SequenceJumps(stripes.stamps);
  ASSERT_EQ(jumps.size(), 1u) << "one gap, at the pause, and nothing repeated";
  // One second is 10,000,000 units, and divided by 333,333 that makes about 30 frames.
  const double pausedFrames = static_cast<double>(resumedAt - pausedAt) / kFrameUnits;
  // A step counts the frame it lands on, so the frames missing are one fewer: from frame 30 to
  // frame 61 the step is 31 and 30 are missing.
  EXPECT_NEAR(static_cast<double>(jumps[0] - 1), pausedFrames, kFrameTolerance) << "the gap is the pause";

  EXPECT_EQ(ProbeFrames(file), stripes.frames);
  // About 2 s here; a file that kept the pause would show about 3.
  EXPECT_NEAR(ProbeSeconds(file, "", "format=duration"), stripes.frames * kFrameSeconds,
              kFrameTolerance * kFrameSeconds)
      << "the duration is the frames recorded, the pause left out";
  EXPECT_EQ(DecodeAll(file).err, "");
}

// The application's next recording: stop the graph, name the next file, run again. Each file is
// complete on its own and starts a new coded stream.
TEST_F(RecordingPath, EachRunFromStoppedWritesItsOwnCompleteFile) {
  Build();
  const std::filesystem::path files[] = {folder_ / "first.asf", folder_ / "second.asf"};
  // One graph serves both runs with the same cookies. This works because Stop closes the pins
  // again and StartRecording waits for one event more than the log already holds.
  for (const auto& file : files) {
    ASSERT_EQ(graph_->RunInto(file), S_OK);
    RecordFor(CaptureStreams::Video, kStartCookie, 1000ms);
    ASSERT_EQ(graph_->Stop(), S_OK);
  }
  // The log spans both runs, so this covers both files.
  EXPECT_EQ(graph_->Events().Count(EventMatch(EC_BUFFERING_BUFFER_FULL)), 0);
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    const RecordedStripes stripes = ReadRecordedStripes(file, 640, 480);
    EXPECT_EQ(stripes.errors, "");
    // One second each; frames carried over from the first run would push the second file past the
    // range or show as a jump.
    EXPECT_NEAR(stripes.frames, 30, kFrameTolerance);
    EXPECT_EQ(stripes.stamps.size(), static_cast<size_t>(stripes.frames));
    EXPECT_EQ(SequenceJumps(stripes.stamps), std::vector<std::int64_t>{});
    EXPECT_NEAR(ProbeSeconds(file, "", "format=duration"), stripes.frames * kFrameSeconds,
                kFrameTolerance * kFrameSeconds);
  }
}

TEST_F(RecordingPath, WithAudioBothStreamsAreInTheFile) {
  Build({.audio = true});
  const auto file = folder_ / "with-audio.asf";
  ASSERT_EQ(graph_->RunInto(file), S_OK);
  // With All and audio, the start and the stop each wait for two events, one from each capture
  // pin.
  RecordFor(CaptureStreams::All, kStartCookie, 2000ms);
  ASSERT_EQ(graph_->Stop(), S_OK);
  const MediaEventLog& events = graph_->Events();
  EXPECT_EQ(events.Count(EventMatch(EC_BUFFERING_BUFFER_FULL)), 0);
  EXPECT_GT(SamplesPassed(events, 0), 0) << "audio samples passed the buffering filter";
  // The event's first parameter identifies the pin. A set is used because two events from one pin
  // would satisfy a plain count of 2 but leave one entry here.
  std::set<LONG_PTR> startedPins;
  for (const MediaEventRecord& record : events.Records())
    if (EventMatch(EC_STREAM_CONTROL_STARTED).Param2(kStartCookie).Matches(record)) startedPins.insert(record.param1);
  EXPECT_EQ(startedPins.size(), 2u) << "one start event from each capture pin";

  // ffprobe prints a stream's fields in its own order, so the codec name comes before the type
  // although the request has them the other way round.
  EXPECT_EQ(ProbeEntry(file, "", "stream=codec_type,codec_name"), "wmv2\nvideo\npcm_u8\naudio");
  EXPECT_EQ(DecodeAll(file).err, "");
  const double video = ProbeSeconds(file, "v:0", "stream=duration");
  const double audio = ProbeSeconds(file, "a:0", "stream=duration");
  EXPECT_NEAR(video, 2.0, 0.2);
  EXPECT_NEAR(audio, video, 0.2) << "the streams cover the same stretch";
  EXPECT_EQ(MediaInfo(file, "Audio;%Format%|%CodecID_Description%"), "PCM|PCM - 22.050 kHz, 8 Bit, Stereo");
}

// The application's way: the file is created on the running graph before the capture streams
// open. Its time starts at whichever stream's first sample is earlier, whichever arrived first,
// so neither stream's first sample is moved and both rise from there.
TEST_F(RecordingPath, AFileCreatedBeforeTheStreamsOpenStartsAtTheEarlierStream) {
  Build({.audio = true});
  const auto file = folder_ / "created.asf";
  ASSERT_EQ(graph_->RunInto(file), S_OK);
  // After Run, which the pins outlast closed, and before StartRecording opens them: the file must
  // exist while no sample can have reached it.
  ASSERT_EQ(graph_->CreateFileNow(FILE_SINK_CREATE_NEW), S_OK);
  ASSERT_TRUE(std::filesystem::exists(file)) << "before any sample";
  RecordFor(CaptureStreams::All, kStartCookie, 1000ms);
  ASSERT_EQ(graph_->Stop(), S_OK);
  EXPECT_EQ(graph_->Events().Count(EventMatch(EC_CAP_FILE_WRITE_ERROR)), 0);

  const double videoStart = ProbeSeconds(file, "v:0", "stream=start_time");
  const double audioStart = ProbeSeconds(file, "a:0", "stream=start_time");
  // Exactly 0, since the file's clock begins at the earlier stream's first sample; the other may
  // follow by less than 0.2 s.
  EXPECT_EQ(std::min(videoStart, audioStart), 0.0) << "the earlier stream starts the file";
  EXPECT_LT(std::max(videoStart, audioStart), 0.2) << "the other starts where it started";
  std::vector<std::uint8_t> bytes = asf::testing::ReadFileBytes(file);
  // An ASF object opens with a 16-byte GUID and an 8-byte size. The header object is the first in
  // the file, so its size, read at offset 16, is also the offset of the data object.
  const size_t dataObject = asf::testing::Le(bytes, 16, 8);
  // The data object's own GUID, size and 16-byte file id take 40 bytes, and the 8 bytes after them
  // are the packet count.
  const asf::testing::DataRead read = asf::testing::ReadData(bytes, dataObject + asf::kDataObjectHeaderSize, 3200,
                                                             asf::testing::Le(bytes, dataObject + 40, 8));
  ASSERT_EQ(read.error, "");
  for (const auto& [stream, objects] : read.objects) {
    // With no objects, the loop below would compare nothing and pass.
    ASSERT_FALSE(objects.empty()) << "stream " << stream;
    // Strictly rising: two objects of one stream at the same time fail too, as they would if a
    // first sample had been moved onto a later one.
    for (size_t i = 1; i < objects.size(); ++i)
      EXPECT_GT(objects[i].presentationMs, objects[i - 1].presentationMs) << "stream " << stream << " object " << i;
  }
  EXPECT_EQ(DecodeAll(file).err, "");
}

// The application pauses every capture stream at once: both resume where they left off.
TEST_F(RecordingPath, APauseWithAudioLeavesOutTheSameStretchOfBothStreams) {
  Build({.audio = true});
  const auto file = folder_ / "paused-with-audio.asf";
  ASSERT_EQ(graph_->RunInto(file), S_OK);
  RecordFor(CaptureStreams::All, kStartCookie, 1000ms);
  // The position is taken when the wait begins, so about a second passes with both streams closed.
  ASSERT_TRUE(graph_->RecordUntil(graph_->Position(), 1000ms));
  RecordFor(CaptureStreams::All, kResumeCookie, 1000ms);
  ASSERT_EQ(graph_->Stop(), S_OK);
  EXPECT_EQ(graph_->Events().Count(EventMatch(EC_BUFFERING_BUFFER_FULL)), 0);

  EXPECT_EQ(DecodeAll(file).err, "");
  const int frames = ProbeFrames(file);
  EXPECT_NEAR(frames, 60, 2 * kFrameTolerance);
  // Both durations are held to the video frames in the file, about 2 s for 60 frames; a pause left
  // in either stream would add about another second.
  EXPECT_NEAR(ProbeSeconds(file, "v:0", "stream=duration"), frames * kFrameSeconds, kFrameTolerance * kFrameSeconds);
  EXPECT_NEAR(ProbeSeconds(file, "a:0", "stream=duration"), frames * kFrameSeconds, 0.2) << "the same stretch";
  const asf::testing::PacketTimes video = asf::testing::ProbePacketTimes(file, "v:0");
  const asf::testing::PacketTimes audio = asf::testing::ProbePacketTimes(file, "a:0");
  // The pause lasted about 1 s, so leaving it in would show as one step of about that size, well
  // over the limit.
  EXPECT_LT(video.largestStep, 0.5) << "video plays on across the pause";
  EXPECT_LT(audio.largestStep, 0.5) << "audio plays on across the pause";
  EXPECT_NEAR(video.last, audio.last, 0.2) << "still in step after the pause";
}

// One way the output file can fail, with the result that the write-error event must carry as its
// second parameter.
struct WriteFailure {
  const char* name;
  const char* path;  // absolute, or relative to the test's folder
  HRESULT expected;
  bool existing = false;                       // a file of that name is there before the run
  std::optional<std::uint64_t> fileSizeLimit;  // the disk fills once the file reaches this size
};

constexpr char kEarlierBytes[] = "an earlier recording";

// Found by GoogleTest through argument-dependent lookup, so a failing case shows its name instead
// of the struct's bytes.
void PrintTo(const WriteFailure& failure, std::ostream* out) { *out << failure.name; }

class RecordingPathWriteFailure : public RecordingPath, public ::testing::WithParamInterface<WriteFailure> {};

// The preview and the capture stream must go on after the failure, and it must be announced by a
// single event. The graph is then stopped normally, and the file is checked for what it should
// still hold.
TEST_P(RecordingPathWriteFailure, IsReportedOnceAndTheGraphRunsOn) {
  Build();
  // Joining with an absolute path yields that path alone, so a case may also point outside the
  // folder.
  const std::filesystem::path file = folder_ / GetParam().path;
  // The stream is a temporary, so the file is written and closed by the end of this statement,
  // before the graph meets it.
  if (GetParam().existing) std::ofstream(file, std::ios::binary) << kEarlierBytes;
  std::optional<asf::testing::FileSizeLimit> limit;
  if (GetParam().fileSizeLimit) {
    limit.emplace(*GetParam().fileSizeLimit);
    ASSERT_TRUE(limit->active());
  }
  // Succeeds for every case, the missing folder included: the failure shows up later as an event.
  ASSERT_EQ(graph_->RunInto(file), S_OK);
  ASSERT_EQ(graph_->StartRecording(CaptureStreams::Video, kStartCookie), S_OK);
  MediaEventLog& events = graph_->Events();
  ASSERT_TRUE(events.WaitFor(EventMatch(EC_CAP_FILE_WRITE_ERROR).Param2(GetParam().expected), 1, 5s));

  // Both baselines are read after the error has come, so the growth checked below can only be from
  // after the failure.
  const int drawn = graph_->FramesDrawn();
  const int passed = VideoSamplesPassed(events);
  // This wait also takes events into the log, without which the sample count could not rise.
  ASSERT_TRUE(graph_->RecordUntil(graph_->Position(), 500ms));
  EXPECT_GT(graph_->FramesDrawn(), drawn) << "the preview still flows";
  EXPECT_GT(VideoSamplesPassed(events), passed) << "the capture stream still flows";
  OAFilterState state = State_Stopped;
  // A time-out of 0 waits for nothing, so S_OK says that the state is already settled.
  EXPECT_EQ(graph_->Control()->GetState(0, &state), S_OK);
  EXPECT_EQ(state, State_Running);

  EXPECT_EQ(graph_->StopRecording(CaptureStreams::Video, kStopCookie), S_OK);
  ASSERT_EQ(graph_->Stop(), S_OK);
  // Lifted only after Stop has finished the file, so that completing it is under the limit too,
  // and before the tools run.
  limit.reset();
  // Stop has taken the remaining events, so repeats sent up to the end of the run would be
  // counted.
  EXPECT_EQ(events.Count(EventMatch(EC_CAP_FILE_WRITE_ERROR)), 1) << "once, not once per sample";
  EXPECT_EQ(events.Count(EventMatch(EC_BUFFERING_DOWNSTREAM_ERROR)), 0)
      << "the writer's failure is no delivery failure";
  if (GetParam().existing) {
    EXPECT_EQ(asf::testing::ReadFileBytes(file),
              std::vector<std::uint8_t>(kEarlierBytes, kEarlierBytes + sizeof kEarlierBytes - 1))
        << "never replaced";
  }
  if (GetParam().fileSizeLimit) {
    EXPECT_GT(ProbeFrames(file), 0) << "what was written before the disk filled plays";
    EXPECT_EQ(DecodeAll(file).exitCode, 0);
  }
}

// The prefix is empty, so a case runs as
// RecordingPathWriteFailure.IsReportedOnceAndTheGraphRunsOn/MissingFolder. The names must stay
// unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(, RecordingPathWriteFailure,
                         ::testing::Values(WriteFailure{"MissingFolder", "no-such-folder/clip.asf",
                                                        HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), false, std::nullopt},
                                           WriteFailure{"ExistingFile", "taken.asf",
                                                        HRESULT_FROM_WIN32(ERROR_FILE_EXISTS), true, std::nullopt},
                                           WriteFailure{"DiskFullMidRecording", "full.asf", asf::kDiskFullResult,
                                                        false, 200'000}),
                         [](const auto& info) { return std::string(info.param.name); });

// A stop asked for while the stream does not flow is settled by the call itself: the stopped
// event is queued before ControlStream returns.
enum class NotFlowing { HeldClosedSinceRun, GraphPausedWhileRecording };

void PrintTo(NotFlowing how, std::ostream* out) {
  *out << (how == NotFlowing::HeldClosedSinceRun ? "HeldClosedSinceRun" : "GraphPausedWhileRecording");
}

class RecordingPathStopWhileNotFlowing : public RecordingPath, public ::testing::WithParamInterface<NotFlowing> {};

TEST_P(RecordingPathStopWhileNotFlowing, CompletesAtOnce) {
  Build();
  ASSERT_EQ(graph_->RunInto(folder_ / "unused.asf"), S_OK);
  // The other case does nothing here: the pins are still closed from Build, so the stop is asked
  // of a stream that never opened.
  if (GetParam() == NotFlowing::GraphPausedWhileRecording) {
    ASSERT_EQ(graph_->StartRecording(CaptureStreams::Video, kStartCookie), S_OK);
    ASSERT_EQ(graph_->Pause(), S_OK);
  }
  // RequestStop rather than StopRecording, which would wait up to 10 s and so accept a late event.
  // TakeQueued waits for none, so the event must already be there.
  ASSERT_EQ(graph_->RequestStop(CaptureStreams::Video, kStopCookie), S_OK);
  MediaEventLog& events = graph_->Events();
  events.TakeQueued();
  EXPECT_EQ(events.Count(EventMatch(EC_STREAM_CONTROL_STOPPED).Param2(kStopCookie)), 1);
}

INSTANTIATE_TEST_SUITE_P(, RecordingPathStopWhileNotFlowing,
                         ::testing::Values(NotFlowing::HeldClosedSinceRun, NotFlowing::GraphPausedWhileRecording),
                         [](const auto& info) {
                           // Uses PrintTo for the test's name too, so the name and the printed
                           // value can't drift apart.
                           std::ostringstream name;
                           PrintTo(info.param, &name);
                           return name.str();
                         });

}  // namespace
}  // namespace ombrix::media::recording
