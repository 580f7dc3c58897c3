// The recording's file life: no file before a sample, one file per Finish with the header
// settings in each, the file's time starting at its first sample, and failures returned once.
#include "media/filters/asf_mux/writer/asf_recording.h"

#include <gtest/gtest.h>

#include "media/base/result_codes.h"
#include "media/filters/asf_mux/writer/attribute.h"
#include "tests/media/filters/asf_mux/support/asf_test_reader.h"
#include "tests/media/filters/asf_mux/support/scratch_folder.h"
#include "tests/media/filters/asf_mux/support/test_media.h"
#include "tests/media/filters/asf_mux/support/test_outputs.h"
#include "tests/media/filters/asf_mux/support/tool_run.h"

namespace ombrix::media::asf {
namespace {

namespace fs = std::filesystem;
constexpr REFERENCE_TIME kSecond = 10'000'000;

// Encoded on first use and then shared. 30 frames at 15 fps are two seconds, with key frames due
// at 0 and 15, so a FeedSecond from either one starts on a key frame.
const testing::EncodedVideo& Video() {
  static const testing::EncodedVideo video = testing::EncodeWmv2(176, 144, 15, 30, 15);
  return video;
}

class AsfRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override { Configure(recording); }

  // Takes the recording as a parameter so that a test can prepare one of its own. It returns void
  // because gtest's ASSERT macros need that. BeginRun comes after the header entries and streams
  // are set.
  static void Configure(AsfRecording& r) {
    const FileDescription header = testing::CaptureDescription(Video().stream);
    for (const CodecEntry& codec : header.codecs) ASSERT_EQ(r.AddCodecInfo(codec), S_OK);
    for (const Attribute& attribute : header.attributes) ASSERT_EQ(r.AddAttribute(attribute, nullptr), S_OK);
    ASSERT_EQ(r.SetStream(0, Video().stream), S_OK);
    ASSERT_EQ(r.SetStream(1, testing::PcmStream()), S_OK);
    r.BeginRun();
  }

  std::u16string Name(const std::string& file) { return (dir / file).u16string(); }

  // The video frames from `from` (stream time), then the matching audio: one second per 15 frames.
  // resumes: each stream's first sample is marked as resuming after a pause.
  HRESULT FeedSecond(AsfRecording& r, REFERENCE_TIME from, size_t firstFrame = 0, bool resumes = false) {
    // The whole second of video goes in before its audio, so the two inputs arrive up to a second
    // out of step.
    for (size_t i = 0; i < 15; ++i) {
      const testing::EncodedFrame& frame = Video().frames[firstFrame + i];
      if (HRESULT hr = r.Receive(0, from + REFERENCE_TIME(i) * kSecond / 15, frame.keyFrame, frame.data, resumes && i == 0);
          hr != S_OK)
        return hr;
    }
    // 21 chunks of 2100 bytes make the 44100 bytes of one second; each holds 1050 sample frames,
    // about 47.6 ms.
    for (size_t at = 0; at < 44100; at += 2100)
      if (HRESULT hr = r.Receive(1, from + REFERENCE_TIME(at) * kSecond / 44100, false, testing::PcmTone(at, 2100),
                                 resumes && at == 0);
          hr != S_OK)
        return hr;
    return S_OK;
  }

  // Declared before recording and so destroyed after it: the recording is gone before its folder
  // is removed.
  testing::ScratchFolder dir;
  AsfRecording recording;
};

TEST_F(AsfRecordingTest, NoFileUntilTheFirstSample) {
  ASSERT_EQ(recording.SetFileName(Name("a.asf").c_str()), S_OK);
  EXPECT_FALSE(fs::exists(dir / "a.asf"));
  EXPECT_EQ(recording.Finish(), S_OK) << "a stop with no sample writes nothing";
  EXPECT_FALSE(fs::exists(dir / "a.asf"));
  EXPECT_EQ(recording.Receive(0, 0, true, Video().frames[0].data), S_FALSE) << "stopped: a late sample is dropped";
  EXPECT_FALSE(fs::exists(dir / "a.asf"));
  // Samples are accepted again only after BeginRun; the name set earlier still holds, as no file
  // was made with it.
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
  // These times start at 30 s, yet the second file must also start at 0. Configure is not called
  // again, so the title found below shows that the header settings outlive a Finish.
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
  ASSERT_EQ(FeedSecond(recording, 6 * kSecond, 15), S_OK);  // resumed after a pause
  ASSERT_EQ(recording.Finish(), S_OK);
  const fs::path file = dir / "paused.asf";
  EXPECT_EQ(testing::ProbeEntry(file, "v:0", "stream=nb_read_frames"), "30");
  // Samples cover 2 to 3 s and 6 to 7 s. With no resume mark the empty time between them is kept,
  // so the duration is 7 - 2 = 5 s.
  EXPECT_NEAR(std::stod(testing::ProbeEntry(file, "", "format=duration")), 5.0, 1.0 / 15);
  testing::ToolResult decode = testing::DecodeAll(file);
  EXPECT_EQ(decode.err, "");
}

TEST_F(AsfRecordingTest, APauseEndedByADiscontinuityIsLeftOutOfEveryStream) {
  ASSERT_EQ(recording.SetFileName(Name("resumed.asf").c_str()), S_OK);
  ASSERT_EQ(FeedSecond(recording, 2 * kSecond), S_OK);
  // The same times as in the gap test, but marked as resuming: the empty stretch from 3 to 6 s is
  // dropped, leaving 2 s.
  ASSERT_EQ(FeedSecond(recording, 6 * kSecond, 15, true), S_OK);
  ASSERT_EQ(recording.Finish(), S_OK);
  const fs::path file = dir / "resumed.asf";
  EXPECT_EQ(testing::ProbeEntry(file, "v:0", "stream=nb_read_frames"), "30");
  EXPECT_NEAR(std::stod(testing::ProbeEntry(file, "", "format=duration")), 2.0, 1.0 / 15);
  const testing::PacketTimes video = testing::ProbePacketTimes(file, "v:0");
  const testing::PacketTimes audio = testing::ProbePacketTimes(file, "a:0");
  // A normal video step is 67 ms and the limit 100 ms, so a hole of even one frame (133 ms) fails.
  // For audio it is 47.6 ms against 71 ms.
  EXPECT_LT(video.largestStep, 1.5 / 15) << "video plays on across the pause";
  EXPECT_LT(audio.largestStep, 1.5 * 2100 / 44100) << "audio plays on across the pause";
  // The last frame is due at 1.933 s and the last audio chunk at 1.952 s. The limit allows that 19
  // ms difference, but not a pause cut from one stream alone.
  EXPECT_NEAR(video.last, audio.last, 0.1) << "still in step";
  EXPECT_EQ(testing::DecodeAll(file).err, "");
}

TEST_F(AsfRecordingTest, SamplesWithoutTimesFollowThePreviousOne) {
  ASSERT_EQ(recording.SetFileName(Name("untimed.asf").c_str()), S_OK);
  ASSERT_EQ(recording.EndOfStream(1), S_OK);
  for (size_t i = 0; i < 3; ++i) ASSERT_EQ(recording.Receive(0, std::nullopt, i == 0, Video().frames[i].data), S_OK);
  ASSERT_EQ(recording.Finish(), S_OK);
  std::vector<std::uint8_t> bytes = testing::ReadFileBytes(dir / "untimed.asf");
  // The header object starts at byte 0 with a 16-byte GUID and then its 8-byte size, which is
  // therefore the offset of the data object. The packets follow that object's own header.
  const size_t first = testing::Le(bytes, 16, 8) + kDataObjectHeaderSize;
  // Just one packet is read, so all three frames must lie whole within it.
  testing::DataRead read = testing::ReadData(bytes, first, 3200, 1);
  ASSERT_EQ(read.objects[1].size(), 3u);
  // Each untimed sample lands one frame interval after the one before. The third is at 2 * 666666
  // = 1333332 units, or 133 ms, so 3133 is expected with the 3000 ms offset that stored times
  // carry.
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
  // The refused null and empty names must leave the earlier name in place.
  EXPECT_EQ(recording.FileName(), Name("x.asf"));
}

TEST_F(AsfRecordingTest, FailedOpenIsReturnedOnceAndANewNameTriesAgain) {
  ASSERT_EQ(recording.SetFileName(Name("missing/folder.asf").c_str()), S_OK);
  EXPECT_EQ(recording.Receive(0, 0, true, Video().frames[0].data), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(recording.Receive(0, 1, false, Video().frames[1].data), S_FALSE);
  EXPECT_EQ(recording.Finish(), S_OK) << "nothing more to report";
  ASSERT_EQ(recording.SetFileName(Name("found.asf").c_str()), S_OK);
  // The failure has stopped this run, so the retry sets a new name and begins another run before
  // sending samples.
  recording.BeginRun();
  EXPECT_EQ(recording.Receive(0, 0, true, Video().frames[0].data), S_OK);
  EXPECT_EQ(recording.Finish(), S_OK);
  EXPECT_TRUE(fs::exists(dir / "found.asf"));
}

TEST_F(AsfRecordingTest, WriteFailureIsReturnedOnceAndTheFileStaysReadable) {
  auto record = std::make_shared<testing::OutputRecord>();
  // This opener sends the bytes to memory, where appends fail beyond 30000 bytes. It ignores the
  // path, but a name must still be set for samples to be accepted. It captures record by
  // reference, so record is declared first and outlives the recording.
  AsfRecording failing([&](const fs::path&, std::unique_ptr<ByteOutput>* out) {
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
      // From the first failure on, a result must be an error or S_FALSE. The counter is not reset
      // between seconds, so a second error would make it 2 and fail the check after the loop.
      if (failures) {
        EXPECT_TRUE(FAILED(hr) || hr == S_FALSE);
      }
    }
    failing.EndOfStream(1);
  }
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(failing.Finish(), S_OK) << "the failure was reported already";
  // Checked after Finish, so it also covers the closing step: no append or rewrite may reach the
  // output once it has failed.
  EXPECT_EQ(record->callsAfterFailure, 0);
}

}  // namespace
}  // namespace ombrix::media::asf
