// Files from the writer as the real tools see them: ffprobe's streams, frame count and duration,
// mediainfo's header fields, ffmpeg decoding without an error line; and files cut short, by
// truncation, by a killed writer process and by a full disk, still reading up to their last packet.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "media/filters/asf_mux/writer/asf_writer.h"
#include "media/filters/asf_mux/writer/file_output.h"
#include "tests/media/filters/asf_mux/support/asf_test_reader.h"
#include "tests/media/filters/asf_mux/support/test_media.h"
#include "tests/media/filters/asf_mux/support/test_outputs.h"
#include "tests/media/filters/asf_mux/support/tool_run.h"
#include "tests/support/temp_folder.h"

namespace ombrix::media::asf {
namespace {

namespace fs = std::filesystem;
using testing::DecodeAll;
using testing::MediaInfo;
using testing::ProbeEntry;

constexpr int kFps = 15;
constexpr int kFrames = 60;  // 4 s

const testing::EncodedVideo& Video() {
  static const testing::EncodedVideo video = testing::EncodeWmv2(176, 144, kFps, kFrames, kFps);
  return video;
}

class AsfFileTools : public ::testing::Test {
 protected:
  // A whole recording; finalised unless `finalise` is false (as if the process died at the end).
  fs::path Record(const std::string& name, bool finalise) {
    const fs::path path = dir / name;
    std::unique_ptr<AsfWriter> writer;
    EXPECT_EQ(CreateAsfFile(path, testing::CaptureDescription(Video().stream), &writer), S_OK);
    EXPECT_EQ(testing::FeedRecording(*writer, Video()), S_OK);
    if (finalise) {
      EXPECT_EQ(writer->Finalise(), S_OK);
    }
    return path;
  }

  static void WriteBytes(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }

  // Where the file's data packets start, and how many whole packets it holds.
  static std::pair<size_t, size_t> WholePackets(const std::vector<std::uint8_t>& bytes) {
    const size_t first = testing::Le(bytes, 16, 8) + kDataObjectHeaderSize;
    return {first, bytes.size() > first ? (bytes.size() - first) / kPacketBytes : 0};
  }

  // Video objects that lie whole in the file's whole packets, by our own reader.
  static size_t WholeVideoObjects(const fs::path& path) {
    std::vector<std::uint8_t> bytes = testing::ReadFileBytes(path);
    const auto [first, packets] = WholePackets(bytes);
    return testing::ReadData(bytes, first, kPacketBytes, packets).objects[1].size();
  }

  // ffprobe reads the file and counts every video object of its whole packets (and those that
  // end before the cut inside a last partial one); ffmpeg decodes it without failing, and all of
  // it up to the last whole packet quietly. Audio cut inside a packet may end in part of a sample,
  // which ffmpeg reports: that is the cut's own damage, in the partial packet only.
  void ExpectReadableToLastPacket(const fs::path& path) {
    const size_t whole = WholeVideoObjects(path);
    EXPECT_GT(whole, 0u);
    EXPECT_EQ(ProbeEntry(path, "v:0", "stream=codec_name"), "wmv2");
    EXPECT_GE(std::stoul("0" + ProbeEntry(path, "v:0", "stream=nb_read_frames")), whole);
    EXPECT_EQ(DecodeAll(path).exitCode, 0);

    std::vector<std::uint8_t> bytes = testing::ReadFileBytes(path);
    const auto [first, packets] = WholePackets(bytes);
    bytes.resize(first + packets * kPacketBytes);
    const fs::path upToLastWholePacket = dir / "whole-packets.asf";
    WriteBytes(upToLastWholePacket, bytes);
    testing::ToolResult decode = DecodeAll(upToLastWholePacket);
    EXPECT_EQ(decode.exitCode, 0);
    EXPECT_EQ(decode.err, "");
  }

  static constexpr size_t kPacketBytes = 3200;
  test_support::TempFolder dir;
};

TEST_F(AsfFileTools, FfprobeSeesBothStreamsAllFramesAndTheDuration) {
  const fs::path file = Record("full.asf", true);
  EXPECT_EQ(ProbeEntry(file, "", "format=format_name"), "asf");
  EXPECT_EQ(ProbeEntry(file, "v:0", "stream=codec_name,codec_tag_string,width,height,extradata_size"),
            "wmv2\nWMV2\n176\n144\n4");
  EXPECT_EQ(ProbeEntry(file, "v:0", "stream=nb_read_frames"), std::to_string(kFrames));
  EXPECT_EQ(ProbeEntry(file, "a:0", "stream=codec_name,sample_rate,channels"), "pcm_u8\n22050\n2");
  EXPECT_EQ(ProbeEntry(file, "v:0", "stream=start_time"), "0.000000") << "times are offset by the preroll";
  const double duration = std::stod(ProbeEntry(file, "", "format=duration"));
  EXPECT_NEAR(duration, kFrames / double(kFps), 1.0 / kFps);
}

TEST_F(AsfFileTools, FfmpegDecodesEverythingWithoutAnErrorLine) {
  const fs::path file = Record("full.asf", true);
  testing::ToolResult decode = DecodeAll(file);
  EXPECT_EQ(decode.exitCode, 0);
  EXPECT_EQ(decode.err, "");
  testing::ToolResult seek = testing::RunTool("ffmpeg -nostdin -v error -ss 2.5 -i '" + file.string() +
                                              "' -map 0:v -frames:v 5 -f null -");
  EXPECT_EQ(seek.exitCode, 0);
  EXPECT_EQ(seek.err, "");
}

TEST_F(AsfFileTools, MediainfoShowsTheHeaderAttributesAndCodecList) {
  const fs::path file = Record("full.asf", true);
  EXPECT_EQ(MediaInfo(file, "General;%Title%|%Performer%|%Copyright%|%Comment%|%Rating%"),
            "Title of the ASF File|Author of the ASF File|Copyright of the ASF File|Description of the ASF File|"
            "Rating of the ASF File");
  EXPECT_EQ(MediaInfo(file, "Video;%Format%|%CodecID_Description%|%Width%x%Height%"),
            "WMV2|WMV2 Video - Professional|176x144");
  EXPECT_EQ(MediaInfo(file, "Audio;%Format%|%CodecID_Description%|%BitRate%"),
            "PCM|PCM - 22.050 kHz, 8 Bit, Stereo|352800");
}

struct Cut {
  const char* name;
  bool finalised;  // cut from a finalised file, else from one whose writer never finished
  double fraction;  // of the data after the header
  long shift;       // bytes added to the cut point
};

void PrintTo(const Cut& cut, std::ostream* os) { *os << cut.name; }

class AsfFileCut : public AsfFileTools, public ::testing::WithParamInterface<Cut> {};

TEST_P(AsfFileCut, ReadsUpToItsLastWholePacket) {
  const Cut& cut = GetParam();
  const fs::path source = Record("source.asf", cut.finalised);
  std::vector<std::uint8_t> bytes = testing::ReadFileBytes(source);
  const size_t dataStart = testing::Le(bytes, 16, 8) + kDataObjectHeaderSize;
  const size_t packets = (bytes.size() - dataStart) / kPacketBytes;
  size_t at = dataStart + static_cast<size_t>(std::lround(cut.fraction * double(packets))) * kPacketBytes;
  at = static_cast<size_t>(static_cast<long>(at) + cut.shift);
  bytes.resize(at);
  const fs::path file = dir / "cut.asf";
  WriteBytes(file, bytes);
  ExpectReadableToLastPacket(file);
}

const Cut kCuts[] = {
    {"CaptureAfterFirstPacket", false, 0.0, 3200},
    {"CaptureMidPacketEarly", false, 0.25, 1234},
    {"CaptureOnPacketBoundary", false, 0.5, 0},
    {"CaptureMidPacketLate", false, 0.75, 3199},
    {"CaptureWithoutTheOpenPacket", false, 1.0, 0},
    {"FinalisedOnPacketBoundary", true, 0.5, 0},
    {"FinalisedWithoutIndex", true, 1.0, 0},
};

INSTANTIATE_TEST_SUITE_P(Cuts, AsfFileCut, ::testing::ValuesIn(kCuts),
                         [](const ::testing::TestParamInfo<Cut>& info) { return std::string(info.param.name); });

// Reads a line from fd within the time-out; false when none came.
bool ReadLine(int fd, std::string* line, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  while (line->empty() || line->back() != '\n') {
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    char c;
    if (read(fd, &c, 1) != 1) return false;
    line->push_back(c);
  }
  return true;
}

TEST_F(AsfFileTools, RecordingKilledMidStreamReadsUpToItsLastPacket) {
  const fs::path file = dir / "killed.asf";
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    execl(ASF_CRASH_WRITER, ASF_CRASH_WRITER, file.c_str(), "40", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string line;
  const bool ready = ReadLine(out[0], &line, 30'000);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(out[0]);
  ASSERT_TRUE(ready) << "the writer never reported its packets";
  ASSERT_TRUE(WIFSIGNALED(status));
  ExpectReadableToLastPacket(file);
}

TEST_F(AsfFileTools, FullDiskFailsTheFirstWriteOnce) {
  std::unique_ptr<AsfWriter> writer;
  EXPECT_EQ(CreateAsfFile("/dev/full", testing::CaptureDescription(Video().stream), &writer), kDiskFullResult);
  EXPECT_EQ(writer, nullptr);
}

TEST_F(AsfFileTools, DiskFullingMidRecordingLeavesAReadableFile) {
  auto record = std::make_shared<testing::OutputRecord>();
  std::unique_ptr<AsfWriter> writer;
  ASSERT_EQ(AsfWriter::Start(testing::CaptureDescription(Video().stream),
                             std::make_unique<testing::MemoryOutput>(record, 40'000), &writer),
            S_OK);
  EXPECT_EQ(testing::FeedRecording(*writer, Video()), kDiskFullResult);
  EXPECT_EQ(writer->Finalise(), S_FALSE) << "reported once";
  const fs::path file = dir / "full-disk.asf";
  WriteBytes(file, record->bytes);
  ExpectReadableToLastPacket(file);
}
}  // namespace
}  // namespace ombrix::media::asf
