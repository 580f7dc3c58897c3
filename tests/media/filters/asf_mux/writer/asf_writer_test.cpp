// The writer on memory outputs: the header while capturing and after finalisation, the layout of
// what follows it, and how failures are reported.
#include "media/filters/asf_mux/writer/asf_writer.h"

#include <gtest/gtest.h>

#include "media/filters/asf_mux/writer/asf_guids.h"
#include "tests/media/filters/asf_mux/support/asf_test_reader.h"
#include "tests/media/filters/asf_mux/support/test_media.h"
#include "tests/media/filters/asf_mux/support/test_outputs.h"

namespace ombrix::media::asf {
namespace {

using testing::Le;
using testing::MemoryOutput;
using testing::OutputRecord;

// The description and the read-back share this size: ReadData steps through the data object in
// strides of it, so a writer using any other size would fail the packet checks.
constexpr std::uint32_t kPacketSize = 1024;

// Encoded on first use and then shared, since the tests only read it. 45 frames at 15 fps make the
// 3 s that the duration checks count on.
const testing::EncodedVideo& Video() {
  static const testing::EncodedVideo video = testing::EncodeWmv2(176, 144, 15, 45, 15);
  return video;
}

FileDescription Description() {
  FileDescription file = testing::CaptureDescription(Video().stream);
  file.packetSize = kPacketSize;
  return file;
}

// Offsets in the file, found by walking its objects.
struct Layout {
  std::vector<testing::ObjectSpan> top;
  std::vector<testing::ObjectSpan> headerChildren;
  // The header object starts at offset 0, so its size is also the offset of the data object.
  size_t dataStart = 0;    // the Data Object
  size_t firstPacket = 0;
  size_t filePropertiesAt = 0;
};

// Works from the header size at byte 16, just after the object's 16-byte GUID. The header's
// children begin at byte 30, behind the GUID, the 8-byte size, a 4-byte count and 2 reserved
// bytes. The bytes must already hold a whole header with a File Properties Object in it, because
// the result of FindObject is used directly.
Layout LayoutOf(const std::vector<std::uint8_t>& bytes) {
  Layout layout;
  layout.top = testing::ObjectsIn(bytes, 0, bytes.size());
  const size_t headerSize = Le(bytes, 16, 8);
  layout.headerChildren = testing::ObjectsIn(bytes, 30, headerSize);
  layout.dataStart = headerSize;
  layout.firstPacket = headerSize + kDataObjectHeaderSize;
  layout.filePropertiesAt = testing::FindObject(layout.headerChildren, kFilePropertiesObject)->offset;
  return layout;
}

// The record is shared with the MemoryOutput that the writer takes over, so a test can look at the
// bytes while the writer is still capturing and after it has failed.
class AsfWriterRecording : public ::testing::Test {
 protected:
  // By default the output takes everything. A small budget makes it run out of room part way, and
  // failRewrites makes changes to bytes already written fail while appends still succeed.
  HRESULT Start(size_t budget = std::numeric_limits<size_t>::max(), bool failRewrites = false) {
    return AsfWriter::Start(Description(), std::make_unique<MemoryOutput>(record, budget, failRewrites), &writer);
  }
  // The offset counts from the start of the File Properties Object, its 24-byte object header
  // included. The layout is walked afresh at each call, so the value is current even after the
  // record has grown. The flags at 88 are 4 bytes wide, which is why tests read them with Le
  // instead.
  std::uint64_t FileProperty(size_t offset) {
    return Le(record->bytes, LayoutOf(record->bytes).filePropertiesAt + offset, 8);
  }

  std::shared_ptr<OutputRecord> record = std::make_shared<OutputRecord>();
  std::unique_ptr<AsfWriter> writer;
};

TEST_F(AsfWriterRecording, AtTheStartTheFileIsABroadcast) {
  ASSERT_EQ(Start(), S_OK);
  const Layout layout = LayoutOf(record->bytes);
  EXPECT_EQ(Le(record->bytes, layout.filePropertiesAt + 88, 4), kFilePropertiesBroadcast);
  EXPECT_EQ(FileProperty(40), 0u) << "file size";
  EXPECT_EQ(FileProperty(56), 0u) << "packet count";
  EXPECT_EQ(FileProperty(64), 0u) << "play duration";
}

// A file cut at any moment by a crash tells readers its length to within kProgressInterval, and
// leaves them to read its data object to the end.
TEST_F(AsfWriterRecording, WhileCapturingTheHeaderKeepsUpWithWholePackets) {
  ASSERT_EQ(Start(), S_OK);
  ASSERT_EQ(testing::FeedRecording(*writer, Video()), S_OK);
  const Layout layout = LayoutOf(record->bytes);
  // The broadcast flag has to go once the header gives a duration, and the seekable flag has to
  // wait for the index that Finalise appends.
  EXPECT_EQ(Le(record->bytes, layout.filePropertiesAt + 88, 4), 0u) << "neither broadcast nor seekable yet";
  EXPECT_EQ(FileProperty(40), 0u) << "the file size stays unknown";
  EXPECT_GT(FileProperty(56), 0u) << "packet count";
  // Packets may have gone out since the last header rewrite, so the count in the header may lag
  // behind the writer's but must not run ahead of it.
  EXPECT_LE(FileProperty(56), writer->packetCount());
  const std::uint64_t fed = 45u * Video().stream.frameInterval;  // 3 s, less the interleaver's hold
  const std::uint64_t send = FileProperty(72);
  EXPECT_LE(send, fed);
  // The header may trail what was fed by one progress interval since the last rewrite, plus four
  // frames of slack for samples still held back for interleaving.
  EXPECT_GE(send + kProgressInterval + 4 * Video().stream.frameInterval, fed) << "send duration";
  // Durations are in units of 100 ns, so the 3000 ms preroll is 3000 * 10'000 = 30'000'000. Play
  // duration includes it and send duration does not.
  EXPECT_EQ(FileProperty(64), send + 3000u * 10'000) << "play duration, the preroll added";
  EXPECT_EQ(Le(record->bytes, layout.dataStart + 16, 8), 0u) << "data object size";
  ASSERT_EQ((record->bytes.size() - layout.firstPacket) % kPacketSize, 0u) << "only whole packets are written";
  const size_t packets = (record->bytes.size() - layout.firstPacket) / kPacketSize;
  EXPECT_EQ(packets, writer->packetCount());
  // The data object's size is still 0, so the number of packets has to come from the length of the
  // file.
  testing::DataRead read = testing::ReadData(record->bytes, layout.firstPacket, kPacketSize, packets);
  EXPECT_EQ(read.error, "");
  // Not all 45 frames need be there yet, as the last ones can still be waiting in the writer.
  // Stream numbers in the file start at 1, so the writer's stream 0 is read back as 1.
  EXPECT_GT(read.objects[1].size(), 30u);
}

TEST_F(AsfWriterRecording, FinalisedFileHasItsSizesDurationsAndIndex) {
  ASSERT_EQ(Start(), S_OK);
  ASSERT_EQ(testing::FeedRecording(*writer, Video()), S_OK);
  ASSERT_EQ(writer->Finalise(), S_OK);
  const std::vector<std::uint8_t>& bytes = record->bytes;
  const Layout layout = LayoutOf(bytes);
  const std::uint64_t packets = writer->packetCount();

  ASSERT_EQ(layout.top.size(), 3u);
  EXPECT_EQ(layout.top[1].id, kDataObject);
  // Finalise has to fill in the size that was 0 during capture, or a reader could not step over
  // the packets to the index.
  EXPECT_EQ(layout.top[1].size, kDataObjectHeaderSize + packets * kPacketSize);
  EXPECT_EQ(Le(bytes, layout.dataStart + 40, 8), packets);
  EXPECT_EQ(layout.top[2].id, kSimpleIndexObject) << "the index follows the data object";
  EXPECT_EQ(Le(bytes, layout.filePropertiesAt + 88, 4), kFilePropertiesSeekable);
  EXPECT_EQ(FileProperty(40), bytes.size());
  EXPECT_EQ(FileProperty(56), packets);
  // 45 frames at 15 fps end at 3 s; the preroll is added.
  const std::uint64_t end = 45u * Video().stream.frameInterval;
  EXPECT_EQ(FileProperty(64), end + 3000u * 10'000) << "play duration";
  EXPECT_EQ(FileProperty(72), end) << "send duration";

  testing::DataRead read = testing::ReadData(bytes, layout.firstPacket, kPacketSize, packets);
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.objects[1].size(), Video().frames.size());
  for (size_t i = 0; i < Video().frames.size(); ++i) {
    EXPECT_EQ(read.objects[1][i].data, Video().frames[i].data) << i;
    // Times are cut to whole milliseconds: frame 1 starts about 666'667 units in, which gives 66
    // ms, and is due at 3066 ms with the preroll.
    EXPECT_EQ(read.objects[1][i].presentationMs, 3000 + i * Video().stream.frameInterval / 10'000) << i;
  }
  size_t audioBytes = 0;
  for (const testing::MediaObjectRead& o : read.objects[2]) audioBytes += o.data.size();
  EXPECT_EQ(audioBytes, testing::RecordedAudioBytes(Video()));
  std::uint32_t lastSend = 0;
  for (const testing::Packet& p : read.packets) {
    EXPECT_GE(p.sendMs, lastSend) << "send times never go back";
    lastSend = p.sendMs;
  }
}

// The budget lets the header through, so Start succeeds, and runs out while frames are being
// written. Audio is ended first because none will come, so video need not wait for it.
TEST_F(AsfWriterRecording, WriteFailureIsReportedOnceAndNothingFollowsIt) {
  ASSERT_EQ(Start(20'000), S_OK);
  ASSERT_EQ(writer->EndStream(1), S_OK);
  HRESULT first = S_OK;
  int failures = 0;
  for (size_t i = 0; i < Video().frames.size(); ++i) {
    const testing::EncodedFrame& frame = Video().frames[i];
    HRESULT hr = writer->Write(0, static_cast<REFERENCE_TIME>(i) * Video().stream.frameInterval, frame.keyFrame,
                               frame.data);
    // S_FALSE is a success code, so FAILED picks out the real error and the calls dropped later
    // land in the other branch.
    if (FAILED(hr)) {
      ++failures;
      first = hr;
    } else if (failures) {
      EXPECT_EQ(hr, S_FALSE) << "dropped after the failure";
    }
  }
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(first, kDiskFullResult);
  EXPECT_EQ(writer->EndStream(0), S_FALSE);
  EXPECT_EQ(writer->Finalise(), S_FALSE);
  EXPECT_EQ(record->callsAfterFailure, 0) << "no write is tried once one failed";
  EXPECT_EQ((record->bytes.size() - LayoutOf(record->bytes).firstPacket) % kPacketSize, 0u);
}

TEST_F(AsfWriterRecording, FailedHeaderWriteFailsStart) {
  std::unique_ptr<AsfWriter> sentinel;
  // 100 bytes cannot hold the header. The output's own error must come back from Start, and no
  // writer may be handed over.
  EXPECT_EQ(AsfWriter::Start(Description(), std::make_unique<MemoryOutput>(record, 100), &sentinel), kDiskFullResult);
  EXPECT_EQ(sentinel, nullptr);
}

// Start only appends, so it succeeds here. The failure comes with the first header update during
// capture, and Finalise then answers S_FALSE because the error has already been returned once.
TEST_F(AsfWriterRecording, FailedHeaderRewriteIsReportedOnce) {
  ASSERT_EQ(Start(std::numeric_limits<size_t>::max(), true), S_OK);
  EXPECT_EQ(testing::FeedRecording(*writer, Video()), kDiskFullResult) << "the first progress rewrite fails";
  EXPECT_EQ(writer->Finalise(), S_FALSE);
  EXPECT_EQ(record->callsAfterFailure, 0);
  EXPECT_EQ(Le(record->bytes, LayoutOf(record->bytes).filePropertiesAt + 88, 4), kFilePropertiesBroadcast)
      << "the capture header stays, so the file still reads as a broadcast";
}

// A refused call returns E_INVALIDARG without putting the writer in its failed state, so later
// writes and Finalise still return S_OK. Reading back exactly one object shows that the refused
// ones left nothing in the file.
TEST_F(AsfWriterRecording, RefusedObjectsLeaveTheWriterWorking) {
  ASSERT_EQ(Start(), S_OK);
  const std::vector<std::uint8_t> byte{1};
  const std::vector<std::uint8_t> tooLarge(kMaxObjectSize + 1);
  EXPECT_EQ(writer->Write(2, 0, true, byte), E_INVALIDARG) << "no third stream";
  EXPECT_EQ(writer->Write(0, 0, true, {}), E_INVALIDARG) << "no data";
  EXPECT_EQ(writer->Write(0, 0, true, tooLarge), E_INVALIDARG) << "readers refuse 16 MiB objects";
  EXPECT_EQ(writer->EndStream(5), E_INVALIDARG);
  EXPECT_EQ(writer->Write(0, -5, true, byte), S_OK) << "an early time counts as 0";
  EXPECT_EQ(writer->Finalise(), S_OK);
  EXPECT_EQ(writer->Write(0, 0, true, byte), S_FALSE) << "nothing after the end";
  const Layout layout = LayoutOf(record->bytes);
  // The single one-byte object fits in the first packet, so one packet is enough to read. Its time
  // of -5 was raised to 0, which leaves just the preroll of 3000 ms.
  testing::DataRead read = testing::ReadData(record->bytes, layout.firstPacket, kPacketSize, 1);
  ASSERT_EQ(read.objects[1].size(), 1u);
  EXPECT_EQ(read.objects[1][0].presentationMs, 3000u);
}

// Every frame is marked as a key frame, so an index with an entry per key frame would hold 9000 of
// them instead of 603.
TEST_F(AsfWriterRecording, LongRecordingIndexGrowsBySecondsNotByKeyFrames) {
  ASSERT_EQ(Start(), S_OK);
  ASSERT_EQ(writer->EndStream(1), S_OK);
  const std::vector<std::uint8_t> frame(10, 0x55);
  constexpr int kTenMinutesOfFrames = 10 * 60 * 15;
  for (int i = 0; i < kTenMinutesOfFrames; ++i)
    ASSERT_EQ(writer->Write(0, REFERENCE_TIME(i) * 666'667, true, frame), S_OK);
  ASSERT_EQ(writer->Finalise(), S_OK);
  const Layout layout = LayoutOf(record->bytes);
  ASSERT_EQ(layout.top.size(), 3u);
  // Entries at 0 s .. 602 s of the file timeline: the last frame is at 599.9 s plus the 3 s preroll.
  EXPECT_EQ(Le(record->bytes, layout.top[2].offset + 52, 4), 603u) << "9000 key frames, one entry per second";
  // The index object has 56 bytes before its entries and 6 bytes for each, so 56 + 6 * 603 = 3674.
  EXPECT_EQ(layout.top[2].size, 56u + 6 * 603);
}

TEST(AsfWriterDescription, RefusesWhatNoFileCanHold) {
  struct Case {
    const char* what;
    // Breaks one thing in an otherwise valid description, so the refusal can be put down to that
    // change.
    std::function<void(FileDescription&)> spoil;
  };
  const Case cases[] = {
      {"no stream", [](FileDescription& f) { f.streams.clear(); }},
      {"128 streams", [](FileDescription& f) { f.streams.resize(128, testing::PcmStream()); }},
      {"packet size 99", [](FileDescription& f) { f.packetSize = 99; }},
      {"packet size 65537", [](FileDescription& f) { f.packetSize = 65537; }},
      {"extradata beyond the format size field",
       [](FileDescription& f) { std::get<VideoStream>(f.streams[0]).extradata.resize(70000); }},
  };
  for (const Case& c : cases) {
    FileDescription file = Description();
    c.spoil(file);
    auto record = std::make_shared<OutputRecord>();
    std::unique_ptr<AsfWriter> writer;
    EXPECT_EQ(AsfWriter::Start(file, std::make_unique<MemoryOutput>(record), &writer), E_INVALIDARG) << c.what;
    // The description has to be checked before the header is written, so a refusal leaves the
    // output untouched.
    EXPECT_TRUE(record->bytes.empty()) << c.what;
  }
}

}  // namespace
}  // namespace ombrix::media::asf
