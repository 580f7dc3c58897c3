// The ASF reader on the writer's files: what was written comes back, and a damaged field is
// refused with a reason that names it.
#include <gtest/gtest.h>

#include "media/filters/asf_mux/reader/asf_data_reader.h"
#include "media/filters/asf_mux/writer/asf_writer.h"
#include "tests/media/filters/asf_mux/support/test_media.h"
#include "tests/media/filters/asf_mux/support/test_outputs.h"

namespace ombrix::media::asf {
namespace {

using namespace ombrix::media::asf::testing;

// A recording is encoded and written to memory once, and the tests read it back whole, with a few
// bytes overwritten, or cut short. The reader takes the header first and then the packets, handing
// each media object to a callback. File() returns shared constant data, so a test that alters
// bytes works on its own copy.
struct Written {
  std::vector<std::uint8_t> bytes;
  EncodedVideo video;
};

// 12 WMV2 frames at 15 fps and PCM beside them, in small packets so objects span several.
const Written& File() {
  static const Written written = [] {
    Written w;
    w.video = EncodeWmv2(176, 144, 15, 12, 5);
    FileDescription file = CaptureDescription(w.video.stream);
    file.packetSize = 400;
    // The writer takes ownership of the output, so the bytes are collected in a record shared with
    // it, which can still be read here afterwards.
    auto record = std::make_shared<OutputRecord>();
    std::unique_ptr<AsfWriter> writer;
    EXPECT_EQ(AsfWriter::Start(file, std::make_unique<MemoryOutput>(record), &writer), S_OK);
    EXPECT_EQ(FeedRecording(*writer, w.video, 1470), S_OK);
    // Comes before the bytes are copied, because the tests expect a header marked as finalised.
    EXPECT_EQ(writer->Finalise(), S_OK);
    w.bytes = record->bytes;
    return w;
  }();
  return written;
}

TEST(AsfReader, GivesBackWhatTheWriterWrote) {
  AsfHeaderRead header;
  AsfDataRead data;
  std::vector<ReadMediaObject> video;
  std::vector<std::vector<std::uint8_t>> videoData;
  std::uint64_t audioBytes = 0;
  std::string error;
  ASSERT_TRUE(ReadAsfFile(
      File().bytes, &header, &data,
      [&](const ReadMediaObject& o) {
        if (o.stream == 1) {
          video.push_back(o);
          // The data is copied during the callback, so the later comparison does not depend on how
          // long o.data stays valid.
          videoData.emplace_back(o.data.begin(), o.data.end());
        } else {
          audioBytes += o.data.size();
        }
      },
      &error))
      << error;
  EXPECT_TRUE(header.finalised);
  EXPECT_EQ(header.packetSize, 400u);
  EXPECT_EQ(header.prerollMs, 3000u);
  ASSERT_EQ(header.streams.size(), 2u);
  const auto& format = std::get<ReadVideoFormat>(header.streams[0].format);
  EXPECT_EQ(format.width, 176u);
  EXPECT_EQ(format.extradata, File().video.stream.extradata);
  EXPECT_EQ(header.streams[0].averageTimePerObject, File().video.stream.frameInterval);
  EXPECT_EQ(std::get<ReadAudioFormat>(header.streams[1].format).samplesPerSec, 22050u);

  EXPECT_TRUE(data.error.empty()) << data.error;
  EXPECT_FALSE(data.cutShort());
  EXPECT_EQ(data.brokenObjects, 0u);
  EXPECT_EQ(data.packets, header.declaredPackets);
  ASSERT_EQ(video.size(), File().video.frames.size());
  for (size_t i = 0; i < video.size(); ++i) {
    EXPECT_EQ(videoData[i], File().video.frames[i].data) << "frame " << i;
    EXPECT_EQ(video[i].keyFrame, File().video.frames[i].keyFrame);
    // Times include the 3,000 ms preroll: frame 1 is due at 3,066.67 ms, and the tolerance of 1
    // covers rounding to milliseconds.
    EXPECT_NEAR(video[i].presentationMs, 3000 + i * 1000 / 15.0, 1);
  }
  EXPECT_EQ(audioBytes, RecordedAudioBytes(File().video, 1470));
}

// Byte offsets in the writer's layout: the header object (30 bytes) starts with the file
// properties (104), then the video's stream properties; the data object's 50-byte head, then
// packets whose first payload header follows the 14-byte packet head.
struct Damage {
  const char* name;
  size_t offset;  // from the start of the file, or of the first packet when inPacket
  bool inPacket;
  std::vector<std::uint8_t> bytes;
  const char* reason;
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedFile, IsRefusedWithTheReason) {
  std::vector<std::uint8_t> bytes = File().bytes;
  // The size follows the 16-byte GUID, low byte first. Three bytes are enough for a header under
  // 16 MiB.
  const size_t headerSize = static_cast<size_t>(bytes[16] | bytes[17] << 8 | bytes[18] << 16);
  // Offset 5 in a packet, for example, is file byte headerSize + 50 + 5.
  const size_t at = GetParam().offset + (GetParam().inPacket ? headerSize + kDataObjectHeaderSize : 0);
  std::copy(GetParam().bytes.begin(), GetParam().bytes.end(), bytes.begin() + static_cast<long>(at));
  AsfHeaderRead header;
  AsfDataRead data;
  std::string error;
  // A true result only means that reading got as far as the packets; damage inside them is
  // reported in data.error. If nothing was refused the text is empty and the search below fails.
  if (ReadAsfFile(
          bytes, &header, &data, [](const ReadMediaObject&) {}, &error))
    error = data.error;
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// Offsets add up from object starts. 30 + 16 + 2 is the third byte of the first child's size, so
// 0x7F there claims over 8 million bytes. At 30 + 24 + 68 lie the smallest and largest packet
// size, four bytes each: {0x01, 0x02} makes the smallest 513 against 400, and eight zeros clear
// both. In a packet, byte 20 is the replicated data length, where 1 marks a compressed payload and
// 4 is too short for a time.
INSTANTIATE_TEST_SUITE_P(
    Fields, DamagedFile,
    ::testing::Values(
        Damage{"NotAsf", 0, false, {0x31}, "not an ASF file"},
        Damage{"HeaderSize", 19, false, {0x7F}, "does not fit the file"},
        Damage{"ChildSize", 30 + 16 + 2, false, {0x7F}, "an object in the header at byte 30"},
        Damage{"VaryingPackets", 30 + 24 + 68, false, {0x01, 0x02}, "packets of varying size"},
        Damage{"PacketSizeZero", 30 + 24 + 68, false, {0, 0, 0, 0, 0, 0, 0, 0}, "packet size 0 is out of range"},
        Damage{"StreamNumberZero", 134 + 24 + 48, false, {0x00}, "a stream has number 0"},
        Damage{"Padding", 5, true, {0xFF, 0xFF}, "packet 0 at byte"},
        Damage{"Compressed", 20, true, {0x01}, "compressed payloads are not read"},
        Damage{"NoPresentationTime", 20, true, {0x04}, "payload without a presentation time"},
        Damage{"PayloadLength", 29, true, {0xFF, 0xFF}, "payload data runs past the padding"},
        Damage{"PayloadCount", 13, true, {0xBF}, "runs past the padding"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST(AsfReader, AFileCutInAPacketReadsToItsLastWholePacket) {
  const std::vector<std::uint8_t>& whole = File().bytes;
  AsfHeaderRead header;
  std::string error;
  ASSERT_TRUE(ReadAsfHeader(whole, &error));
  // Dereferenced without a check because the same call has just been asserted to succeed.
  AsfHeaderRead fullHeader = *ReadAsfHeader(whole, &error);
  // Five whole packets and 123 bytes of the sixth: 5 * 400 + 123 = 2,123 bytes after the first
  // packet's start.
  const size_t cut = fullHeader.firstPacket + 5 * fullHeader.packetSize + 123;
  AsfDataRead data;
  ASSERT_TRUE(ReadAsfFile(
      std::span(whole).first(cut), &header, &data, [](const ReadMediaObject&) {}, &error));
  EXPECT_TRUE(header.dataCutShort);
  EXPECT_EQ(data.packets, 5u);
  EXPECT_EQ(data.partialPacketBytes, 123u);
  // A cut is reported through dataCutShort and partialPacketBytes and does not count as an error.
  EXPECT_TRUE(data.error.empty()) << data.error;
}

}  // namespace
}  // namespace ombrix::media::asf
