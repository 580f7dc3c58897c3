// The recording's file life: no file before a sample or CreateNow, one file per Finish with the
// header settings in each, an existing file replaced only when CreateNow is asked to, the file's
// time starting at the earliest first sample of its streams, and failures returned once.
#include "media/filters/asf_mux/writer/asf_recording.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "media/base/result_codes.h"
#include "media/filters/asf_mux/writer/attribute.h"
#include "tests/media/filters/asf_mux/support/asf_test_reader.h"
#include "tests/media/filters/asf_mux/support/test_media.h"
#include "tests/media/filters/asf_mux/support/test_outputs.h"
#include "tests/media/filters/asf_mux/support/tool_run.h"
#include "tests/support/temp_folder.h"

namespace ombrix::media::asf {
namespace {

namespace fs = std::filesystem;
// One second in REFERENCE_TIME units of 100 ns.
constexpr REFERENCE_TIME kSecond = 10'000'000;

// Encoded on first use and then shared by the tests of this process. The 30 frames at 15 fps last
// two seconds, with a key frame asked for every 15, so each second that FeedSecond sends can begin
// on a key frame.
const testing::EncodedVideo& Video() {
  static const testing::EncodedVideo video = testing::EncodeWmv2(176, 144, 15, 30, 15);
  return video;
}

// Gives each test its own folder and a recording that is configured and running but has no file
// name yet; the test sets the name, because most of the behaviour checked here depends on when
// that happens.
class AsfRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override { Configure(recording); }

  // Static, so that tests which build their own recording around a replaced file opener get the
  // same settings. Input 0 is the video, which the reader later finds as stream 1, and input 1 is
  // the PCM audio, found as stream 2. An ASSERT that fails in here leaves only this function, not
  // the test that called it.
  static void Configure(AsfRecording& r) {
    const FileDescription header = testing::CaptureDescription(Video().stream);
    for (const CodecEntry& codec : header.codecs) ASSERT_EQ(r.AddCodecInfo(codec), S_OK);
    for (const Attribute& attribute : header.attributes) ASSERT_EQ(r.AddAttribute(attribute, nullptr), S_OK);
    ASSERT_EQ(r.SetStream(0, Video().stream), S_OK);
    ASSERT_EQ(r.SetStream(1, testing::PcmStream()), S_OK);
    r.BeginRun();
  }

  // Returned by value, so a pointer taken with c_str() in a call's arguments is good only until
  // that statement ends.
  std::u16string Name(const std::string& file) { return (dir / file).u16string(); }

  // The video frames from `from` (stream time), then the matching audio: one second per 15 frames.
  // resumes: each stream's first sample is marked as resuming after a pause.
  HRESULT FeedSecond(AsfRecording& r, REFERENCE_TIME from, size_t firstFrame = 0, bool resumes = false) {
    // Each time is worked out from the index instead of adding up a rounded step, so rounding
    // errors do not build up: frame 14 starts 9,333,333 units after `from`, within one unit of
    // 14/15 s.
    for (size_t i = 0; i < 15; ++i) {
      const testing::EncodedFrame& frame = Video().frames[firstFrame + i];
      if (HRESULT hr = r.Receive(0, from + REFERENCE_TIME(i) * kSecond / 15, frame.keyFrame, frame.data, resumes && i == 0);
          hr != S_OK)
        return hr;
    }
    // 22050 Hz, 8-bit stereo is 44100 bytes a second, so this sends 21 chunks of about 47.6 ms.
    // They go in after all 15 frames, which means the first chunk arrives late, with a start time
    // before that of the frames already sent.
    for (size_t at = 0; at < 44100; at += 2100)
      if (HRESULT hr = r.Receive(1, from + REFERENCE_TIME(at) * kSecond / 44100, false, testing::PcmTone(at, 2100),
                                 resumes && at == 0);
          hr != S_OK)
        return hr;
    return S_OK;
  }

  test_support::TempFolder dir;
  // Declared after the folder and so destroyed before it: a recording still open at the end of a
  // test goes before the folder its file lies in.
  AsfRecording recording;
};

TEST_F(AsfRecordingTest, NoFileUntilTheFirstSample) {
  ASSERT_EQ(recording.SetFileName(Name("a.asf").c_str()), S_OK);
  EXPECT_FALSE(fs::exists(dir / "a.asf"));
  EXPECT_EQ(recording.Finish(), S_OK) << "a stop with no sample writes nothing";
  EXPECT_FALSE(fs::exists(dir / "a.asf"));
  EXPECT_EQ(recording.Receive(0, 0, true, Video().frames[0].data), S_FALSE) << "stopped: a late sample is dropped";
  EXPECT_FALSE(fs::exists(dir / "a.asf"));
  // Finish ended the run that SetUp began. A new BeginRun lets samples in again, and the name set
  // before still holds.
  recording.BeginRun();
  ASSERT_EQ(recording.Receive(0, 0, true, Video().frames[0].data), S_OK);
  EXPECT_TRUE(fs::exists(dir / "a.asf"));
  EXPECT_TRUE(recording.IsFileOpen());
}

TEST_F(AsfRecordingTest, EachFinishCompletesAFileWithTheHeaderSettings) {
  ASSERT_EQ(recording.SetFileName(Name("one.asf").c_str()), S_OK);
  ASSERT_EQ(FeedSecond(recording, 0), S_OK);
  EXPECT_EQ(recording.SetFileName(Name("other.asf").c_str()), VFW_E_WRONG_STATE) << "not while a file is open";
  EXPECT_EQ(recording.FileName(), Name("one.asf"));
  ASSERT_EQ(recording.Finish(), S_OK);
  ASSERT_EQ(recording.SetFileName(Name("two.asf").c_str()), S_OK);
  recording.BeginRun();
  // The second file's samples start at 30 s of stream time, so a start time of 0 and a length of 1
  // s below show that the zero is taken afresh for each file and not carried over from the first.
  ASSERT_EQ(FeedSecond(recording, 30 * kSecond), S_OK);
  ASSERT_EQ(recording.Finish(), S_OK);
  for (const char* file : {"one.asf", "two.asf"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(testing::ProbeEntry(dir / file, "", "format_tags=title"), "Title of the ASF File");
    EXPECT_EQ(testing::ProbeEntry(dir / file, "v:0", "stream=nb_read_frames"), "15");
    EXPECT_EQ(testing::ProbeEntry(dir / file, "v:0", "stream=start_time"), "0.000000")
        << "the file's time starts at its first sample";
    EXPECT_NEAR(std::stod(testing::ProbeEntry(dir / file, "", "format=duration")), 1.0, 1.0 / 15);
  }
}

TEST_F(AsfRecordingTest, AGapInTheSamplesStaysAGapInOneWholeFile) {
  ASSERT_EQ(recording.SetFileName(Name("paused.asf").c_str()), S_OK);
  ASSERT_EQ(FeedSecond(recording, 2 * kSecond), S_OK);
  // Goes on at frame 15, where the first second ended, so the predicted frames still follow the
  // frames they were encoded against.
  ASSERT_EQ(FeedSecond(recording, 6 * kSecond, 15), S_OK);  // resumed after a pause
  ASSERT_EQ(recording.Finish(), S_OK);
  const fs::path file = dir / "paused.asf";
  EXPECT_EQ(testing::ProbeEntry(file, "v:0", "stream=nb_read_frames"), "30");
  // The samples cover 2 s to 3 s and 6 s to 7 s. The file runs from the first to the last, 5 s,
  // with the 3 s between them kept.
  EXPECT_NEAR(std::stod(testing::ProbeEntry(file, "", "format=duration")), 5.0, 1.0 / 15);
  testing::ToolResult decode = testing::DecodeAll(file);
  EXPECT_EQ(decode.err, "");
}

TEST_F(AsfRecordingTest, APauseEndedByADiscontinuityIsLeftOutOfEveryStream) {
  ASSERT_EQ(recording.SetFileName(Name("resumed.asf").c_str()), S_OK);
  ASSERT_EQ(FeedSecond(recording, 2 * kSecond), S_OK);
  // The same times as in the gap test above; only the resume mark on each stream's first sample
  // differs. With it the 3 s pause is taken out, and the file lasts 2 s instead of 5 s.
  ASSERT_EQ(FeedSecond(recording, 6 * kSecond, 15, true), S_OK);
  ASSERT_EQ(recording.Finish(), S_OK);
  const fs::path file = dir / "resumed.asf";
  EXPECT_EQ(testing::ProbeEntry(file, "v:0", "stream=nb_read_frames"), "30");
  EXPECT_NEAR(std::stod(testing::ProbeEntry(file, "", "format=duration")), 2.0, 1.0 / 15);
  const testing::PacketTimes video = testing::ProbePacketTimes(file, "v:0");
  const testing::PacketTimes audio = testing::ProbePacketTimes(file, "a:0");
  // Frames normally lie 66.7 ms apart and audio chunks 47.6 ms. The bounds of 100 ms and about 71
  // ms allow for rounding to whole milliseconds, but any part of the pause left in would exceed
  // them.
  EXPECT_LT(video.largestStep, 1.5 / 15) << "video plays on across the pause";
  EXPECT_LT(audio.largestStep, 1.5 * 2100 / 44100) << "audio plays on across the pause";
  // The last frame belongs at 1.933 s and the last chunk at 1.952 s. A pause taken out of one
  // stream by a different amount than the other would push them apart.
  EXPECT_NEAR(video.last, audio.last, 0.1) << "still in step";
  EXPECT_EQ(testing::DecodeAll(file).err, "");
}

TEST_F(AsfRecordingTest, SamplesWithoutTimesFollowThePreviousOne) {
  ASSERT_EQ(recording.SetFileName(Name("untimed.asf").c_str()), S_OK);
  // This test sends no audio, so that input is ended before the first frame.
  ASSERT_EQ(recording.EndOfStream(1), S_OK);
  for (size_t i = 0; i < 3; ++i) ASSERT_EQ(recording.Receive(0, std::nullopt, i == 0, Video().frames[i].data), S_OK);
  ASSERT_EQ(recording.Finish(), S_OK);
  std::vector<std::uint8_t> bytes = testing::ReadFileBytes(dir / "untimed.asf");
  // An ASF file opens with the Header Object: a 16-byte GUID, then its 64-bit size. The Data
  // Object comes straight after it, so the first packet lies at that size plus the Data Object's
  // own header.
  const size_t first = testing::Le(bytes, 16, 8) + kDataObjectHeaderSize;
  // Reads just the first packet, so all three frames have to lie whole within its 3200 bytes.
  testing::DataRead read = testing::ReadData(bytes, first, 3200, 1);
  ASSERT_EQ(read.objects[1].size(), 3u);
  // The file's times are 3000 ms ahead because of the preroll. Without a time of its own each
  // frame follows the last by one frame interval, so the third is at 2 * 666666 / 10000 = 133 ms,
  // cut to whole milliseconds, and reads 3133.
  EXPECT_EQ(read.objects[1][2].presentationMs, 3000u + 2 * 666666 / 10000);
}

TEST_F(AsfRecordingTest, SamplesGoNowhereWithoutANameOrAStream) {
  EXPECT_EQ(recording.Receive(0, 0, true, Video().frames[0].data), S_FALSE) << "no name yet";
  ASSERT_EQ(recording.SetFileName(Name("x.asf").c_str()), S_OK);
  EXPECT_EQ(recording.Receive(5, 0, true, Video().frames[0].data), S_FALSE) << "no input there";
  EXPECT_FALSE(fs::exists(dir / "x.asf"));
  EXPECT_EQ(recording.SetFileName(nullptr), E_POINTER);
  EXPECT_EQ(recording.SetFileName(u""), E_INVALIDARG);
  EXPECT_EQ(recording.SetStream(AsfRecording::kMaxInputs, std::nullopt), E_INVALIDARG);
  // The rejected null and empty names have not disturbed the one set before them.
  EXPECT_EQ(recording.FileName(), Name("x.asf"));
}

// The sample that needs the file gets the open's error, the next is dropped with S_FALSE, and
// Finish does not repeat the error. Finish, a new name and BeginRun then let the same object
// record again.
TEST_F(AsfRecordingTest, FailedOpenIsReturnedOnceAndANewNameTriesAgain) {
  ASSERT_EQ(recording.SetFileName(Name("missing/folder.asf").c_str()), S_OK);
  EXPECT_EQ(recording.Receive(0, 0, true, Video().frames[0].data), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(recording.Receive(0, 1, false, Video().frames[1].data), S_FALSE);
  EXPECT_EQ(recording.Finish(), S_OK) << "nothing more to report";
  ASSERT_EQ(recording.SetFileName(Name("found.asf").c_str()), S_OK);
  recording.BeginRun();
  EXPECT_EQ(recording.Receive(0, 0, true, Video().frames[0].data), S_OK);
  EXPECT_EQ(recording.Finish(), S_OK);
  EXPECT_TRUE(fs::exists(dir / "found.asf"));
}

TEST_F(AsfRecordingTest, WriteFailureIsReturnedOnceAndTheFileStaysReadable) {
  auto record = std::make_shared<testing::OutputRecord>();
  // The opener passed in puts memory in place of the disk, with room for 30,000 bytes. It captures
  // `record` by reference, so the record is declared before the recording and outlives it.
  AsfRecording failing([&](const fs::path&, FileCreation, std::unique_ptr<ByteOutput>* out) {
    *out = std::make_unique<testing::MemoryOutput>(record, 30'000);
    return S_OK;
  });
  Configure(failing);
  ASSERT_EQ(failing.SetFileName(u"disk.asf"), S_OK);
  int failures = 0;
  for (int second = 0; second < 4; ++second) {
    HRESULT hr = S_OK;
    for (size_t i = 0; i < 15; ++i) {
      hr = failing.Receive(0, second * kSecond + REFERENCE_TIME(i) * kSecond / 15, i == 0, Video().frames[i].data);
      if (FAILED(hr)) ++failures;
      // From the first failure on, a sample may only bring that failure or be dropped with
      // S_FALSE. A second failure would pass this check, which is why they are also counted and
      // compared with 1 at the end.
      if (failures) {
        EXPECT_TRUE(FAILED(hr) || hr == S_FALSE);
      }
    }
    failing.EndOfStream(1);
  }
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(failing.Finish(), S_OK) << "the failure was reported already";
  // After the failed append the output must be left alone: neither later samples nor Finish, with
  // its rewriting of the header, may write to it again.
  EXPECT_EQ(record->callsAfterFailure, 0);
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The temporary stream is closed at the end of the statement, so the text is in the file before
// the test goes on.
void WriteFile(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

TEST_F(AsfRecordingTest, TheFirstSampleNeverReplacesAnExistingFile) {
  WriteFile(dir / "taken.asf", "an earlier recording");
  ASSERT_EQ(recording.SetFileName(Name("taken.asf").c_str()), S_OK);
  // A sample opens its file with FileCreation::kNew, which refuses an existing file. The test's
  // last line checks that the old contents are untouched.
  EXPECT_EQ(recording.Receive(0, 0, true, Video().frames[0].data), HRESULT_FROM_WIN32(ERROR_FILE_EXISTS));
  EXPECT_EQ(recording.Receive(0, 1, false, Video().frames[1].data), S_FALSE) << "reported once";
  EXPECT_FALSE(recording.IsFileOpen());
  EXPECT_EQ(recording.Finish(), S_OK);
  EXPECT_EQ(testing::ReadFileBytes(dir / "taken.asf"), Bytes("an earlier recording"));
}

TEST_F(AsfRecordingTest, CreateNowMakesTheFileBeforeAnySampleAndTheSamplesGoIntoIt) {
  ASSERT_EQ(recording.SetFileName(Name("now.asf").c_str()), S_OK);
  ASSERT_EQ(recording.CreateNow(FileCreation::kNew), S_OK);
  EXPECT_TRUE(recording.IsFileOpen());
  ASSERT_TRUE(fs::exists(dir / "now.asf"));
  EXPECT_GT(fs::file_size(dir / "now.asf"), 0u) << "the header is written at once";
  EXPECT_EQ(recording.CreateNow(FileCreation::kReplace), S_FALSE) << "the open file is kept";
  EXPECT_EQ(recording.SetFileName(Name("other.asf").c_str()), VFW_E_WRONG_STATE);
  // The header was written before any sample, yet the file's time still starts at the first one:
  // samples from 4 s to 5 s must give a duration of 1 s, not 5 s.
  ASSERT_EQ(FeedSecond(recording, 4 * kSecond), S_OK);
  ASSERT_EQ(recording.Finish(), S_OK);
  EXPECT_FALSE(fs::exists(dir / "other.asf"));
  const fs::path file = dir / "now.asf";
  EXPECT_EQ(testing::ProbeEntry(file, "", "format_tags=title"), "Title of the ASF File");
  EXPECT_EQ(testing::ProbeEntry(file, "v:0", "stream=nb_read_frames"), "15");
  EXPECT_NEAR(std::stod(testing::ProbeEntry(file, "", "format=duration")), 1.0, 1.0 / 15) << "finalised";
  EXPECT_EQ(testing::DecodeAll(file).err, "");
}

TEST_F(AsfRecordingTest, CreateNowReplacesAnExistingFileOnlyWhenAskedTo) {
  WriteFile(dir / "taken.asf", "an earlier recording");
  ASSERT_EQ(recording.SetFileName(Name("taken.asf").c_str()), S_OK);
  EXPECT_EQ(recording.CreateNow(FileCreation::kNew), HRESULT_FROM_WIN32(ERROR_FILE_EXISTS));
  EXPECT_FALSE(recording.IsFileOpen());
  EXPECT_EQ(testing::ReadFileBytes(dir / "taken.asf"), Bytes("an earlier recording"));
  // A failed CreateNow does not end the run as a sample's failed open does: it can be called again
  // at once, with no Finish or BeginRun between.
  ASSERT_EQ(recording.CreateNow(FileCreation::kReplace), S_OK) << "called again after a failure";
  ASSERT_EQ(FeedSecond(recording, 0), S_OK);
  ASSERT_EQ(recording.Finish(), S_OK);
  EXPECT_EQ(testing::ProbeEntry(dir / "taken.asf", "v:0", "stream=nb_read_frames"), "15");
}

TEST_F(AsfRecordingTest, CreateNowNeedsANameAndStreams) {
  EXPECT_EQ(recording.CreateNow(FileCreation::kNew), E_FAIL) << "no name";
  // Left without Configure on purpose. It has a name, so the lack of a stream is what makes
  // CreateNow fail.
  AsfRecording bare;
  ASSERT_EQ(bare.SetFileName(Name("bare.asf").c_str()), S_OK);
  EXPECT_EQ(bare.CreateNow(FileCreation::kNew), E_INVALIDARG) << "no stream";
  EXPECT_FALSE(fs::exists(dir / "bare.asf"));
}

TEST_F(AsfRecordingTest, AFailedCreateNowLeavesNothingOpenAndTheFirstSampleTriesAgain) {
  int opens = 0;
  // Fails the first open, made by CreateNow, and lets the second, made by the first sample,
  // succeed. CreateNow asks for kReplace and the sample must come with kNew, so the mode of a
  // failed call may not be remembered.
  AsfRecording failing([&](const fs::path&, FileCreation creation, std::unique_ptr<ByteOutput>* out) {
    ++opens;
    if (opens == 1) return HRESULT_FROM_WIN32(ERROR_WRITE_PROTECT);  // a read-only file system
    EXPECT_EQ(creation, FileCreation::kNew) << "a sample's open never replaces";
    *out = std::make_unique<testing::MemoryOutput>(std::make_shared<testing::OutputRecord>());
    return S_OK;
  });
  Configure(failing);
  ASSERT_EQ(failing.SetFileName(u"ro.asf"), S_OK);
  EXPECT_EQ(failing.CreateNow(FileCreation::kReplace), HRESULT_FROM_WIN32(ERROR_WRITE_PROTECT));
  EXPECT_FALSE(failing.IsFileOpen());
  EXPECT_EQ(failing.Receive(0, 0, true, Video().frames[0].data), S_OK);
  EXPECT_EQ(opens, 2);
  EXPECT_TRUE(failing.IsFileOpen());
}

TEST_F(AsfRecordingTest, AHeaderThatCannotBeWrittenFailsCreateNow) {
  auto record = std::make_shared<testing::OutputRecord>();
  // The opening itself succeeds, but 100 bytes are fewer than the header takes, so the failure
  // comes from the first write. CreateNow must return it and close the output again.
  AsfRecording full([&](const fs::path&, FileCreation, std::unique_ptr<ByteOutput>* out) {
    *out = std::make_unique<testing::MemoryOutput>(record, 100);
    return S_OK;
  });
  Configure(full);
  ASSERT_EQ(full.SetFileName(u"full.asf"), S_OK);
  EXPECT_EQ(full.CreateNow(FileCreation::kNew), kDiskFullResult);
  EXPECT_FALSE(full.IsFileOpen());
  EXPECT_EQ(full.Finish(), S_OK) << "nothing to complete or report";
}

// Where the first objects of both streams land, for samples fed in the order given. Video runs at
// 15 fps from `videoFrom`, audio in 2100-byte chunks from `audioFrom` (stream times).
struct FirstSamples {
  const char* name;
  bool audioArrivesFirst;
  bool audioJoinsLater;  // audio sends nothing until after the video's first second went out
  REFERENCE_TIME videoFrom;
  REFERENCE_TIME audioFrom;
  // Both expected times count from the file's zero; the test adds the 3000 ms of preroll when it
  // compares them with the packets.
  std::uint32_t videoFirstMs;  // file time, preroll left out
  std::uint32_t audioFirstMs;
};

// GoogleTest finds this by its name and prints the case's name in messages instead of the raw
// bytes of the struct.
void PrintTo(const FirstSamples& c, std::ostream* os) { *os << c.name; }

class AsfRecordingFirstSamples : public AsfRecordingTest, public ::testing::WithParamInterface<FirstSamples> {};

// Feeds two seconds of video and about one of audio in the order the case asks for, then checks
// the first times twice: in the packets themselves through the test reader, and as ffprobe reports
// them.
TEST_P(AsfRecordingFirstSamples, TheFileStartsAtTheEarliestFirstSampleAndNoStreamIsMoved) {
  const FirstSamples& c = GetParam();
  const fs::path file = dir / "first.asf";
  ASSERT_EQ(recording.SetFileName(file.u16string().c_str()), S_OK);
  constexpr size_t kChunk = 2100;
  auto audio = [&](size_t chunk) {
    const size_t at = chunk * kChunk;
    const REFERENCE_TIME start = c.audioFrom + REFERENCE_TIME(at) * kSecond / 44100;
    return recording.Receive(1, start, false, testing::PcmTone(at, kChunk));
  };
  auto video = [&](size_t i) {
    const testing::EncodedFrame& frame = Video().frames[i];
    return recording.Receive(0, c.videoFrom + REFERENCE_TIME(i) * kSecond / 15, frame.keyFrame, frame.data);
  };
  // Ending the audio input first lets the video's first second go out alone. The input still takes
  // samples afterwards, and its chunks carry times from that first second, now long past.
  if (c.audioJoinsLater) {
    ASSERT_EQ(recording.EndOfStream(1), S_OK);
    for (size_t i = 0; i < 15; ++i) ASSERT_EQ(video(i), S_OK);
    for (size_t chunk = 0; chunk < 20; ++chunk) ASSERT_EQ(audio(chunk), S_OK);
    for (size_t i = 15; i < 30; ++i) ASSERT_EQ(video(i), S_OK);
  } else {
    // The first sample of each stream in the order given, then both streams in step.
    ASSERT_EQ(c.audioArrivesFirst ? audio(0) : video(0), S_OK);
    ASSERT_EQ(c.audioArrivesFirst ? video(0) : audio(0), S_OK);
    for (size_t i = 1; i < 30; ++i) {
      ASSERT_EQ(video(i), S_OK);
      // Spreads chunks 1 to 20 over frames 1 to 29. Each range starts one past the end of the
      // last, so no chunk is skipped or sent twice: frame 1 brings none, frame 2 brings chunk 1,
      // and frame 29 brings chunk 20.
      for (size_t chunk = (i - 1) * 21 / 30 + 1; chunk <= i * 21 / 30; ++chunk) ASSERT_EQ(audio(chunk), S_OK);
    }
  }
  ASSERT_EQ(recording.Finish(), S_OK);

  std::vector<std::uint8_t> bytes = testing::ReadFileBytes(file);
  const size_t first = testing::Le(bytes, 16, 8) + kDataObjectHeaderSize;
  // The packet count follows the Data Object's GUID (16 bytes), size (8) and file ID (16), hence
  // offset 40. Dividing the rest of the file by the packet size could also count an index that
  // follows the data.
  const size_t packets = testing::Le(bytes, first - kDataObjectHeaderSize + 40, 8);
  testing::DataRead read = testing::ReadData(bytes, first, 3200, packets);
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.objects[1].size(), 30u);
  // No exact count is asked of the audio, because its beginning is cut off when it starts before
  // the file's zero. The video must keep all 30 frames.
  ASSERT_FALSE(read.objects[2].empty());
  EXPECT_EQ(read.objects[1][0].presentationMs, 3000 + c.videoFirstMs) << "video's first object";
  EXPECT_EQ(read.objects[2][0].presentationMs, 3000 + c.audioFirstMs) << "audio's first object";
  // Times must rise strictly within each stream, so two objects rounded onto the same millisecond
  // fail here too.
  for (int stream : {1, 2}) {
    const std::vector<testing::MediaObjectRead>& objects = read.objects[stream];
    for (size_t i = 1; i < objects.size(); ++i)
      EXPECT_GT(objects[i].presentationMs, objects[i - 1].presentationMs) << "stream " << stream << " object " << i;
  }
  // Writes milliseconds the way ffprobe prints a start time, with six decimals: 17 becomes
  // "0.017000".
  auto seconds = [](std::uint32_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", ms / 1000.0);
    return std::string(text);
  };
  EXPECT_EQ(testing::ProbeEntry(file, "v:0", "stream=start_time"), seconds(c.videoFirstMs));
  EXPECT_EQ(testing::ProbeEntry(file, "a:0", "stream=start_time"), seconds(c.audioFirstMs));
  // Asks for warnings as well, since timestamps that do not rise are reported at that level and
  // not as errors.
  EXPECT_EQ(testing::DecodeAll(file, testing::Complaints::Warnings).err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Orders, AsfRecordingFirstSamples,
    ::testing::Values(
        // A capture's usual start: the microphone's first block, later in stream time, comes first.
        FirstSamples{"AudioFirstButLater", true, false, 1'330'000, 1'500'000, 0, 17},
        FirstSamples{"VideoFirstAndEarlier", false, false, 1'330'000, 1'500'000, 0, 17},
        // Audio that starts earlier is cut at the first point of the video's frame grid (66.7 ms
        // steps back from its first frame): frames off the grid of the file's start by half an
        // interval would round onto one frame slot, which decoders report as timestamps that do
        // not rise.
        FirstSamples{"VideoFirstButLater", false, false, 1'500'000, 1'330'000, 0, 0},
        FirstSamples{"AudioFirstAndEarlier", true, false, 1'500'000, 1'330'000, 0, 0},
        FirstSamples{"AudioHalfAFrameAhead", true, false, 1'500'000, 1'166'667, 0, 0},
        FirstSamples{"AudioMoreThanAFrameAhead", true, false, 1'500'000, 500'000, 66, 0},
        // The zero is fixed by video alone; audio that starts after it keeps its own place.
        FirstSamples{"AudioJoiningAfterTheZeroKeepsItsPlace", false, true, 1'330'000, 1'500'000, 0, 17}),
    [](const ::testing::TestParamInfo<FirstSamples>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ombrix::media::asf
