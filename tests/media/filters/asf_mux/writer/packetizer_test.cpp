// Packets: fixed size, valid layout, objects reassembling exactly from their fragments.
#include "media/filters/asf_mux/writer/packetizer.h"

#include <gtest/gtest.h>

#include <numeric>

#include "tests/media/filters/asf_mux/support/asf_test_reader.h"

namespace ombrix::media::asf {
namespace {

struct CollectingSink : PacketSink {
  // Packets are joined back to back, so packet n starts at n times the packet size; ReadData
  // relies on that.
  void OnPacket(std::span<const std::uint8_t> packet) override { bytes.insert(bytes.end(), packet.begin(), packet.end()); }
  std::vector<std::uint8_t> bytes;
};

// Bytes count up from the seed and wrap after 255, so a fragment that is lost or put in the wrong
// place changes the comparison. Different seeds tell objects apart.
std::vector<std::uint8_t> Pattern(size_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> data(size);
  std::iota(data.begin(), data.end(), seed);
  return data;
}

class AsfPacketizer : public ::testing::Test {
 protected:
  static constexpr std::uint32_t kSize = 333;  // odd on purpose

  // Uses ms for both time fields of the object and leaves out the trailing unit size, which the
  // test of whole units passes itself.
  ObjectPlacement Add(std::uint8_t stream, std::uint32_t ms, bool key, const std::vector<std::uint8_t>& data) {
    return packetizer.Add({stream, ms, ms, key, data});
  }
  // Flushes first, because the last packet stays open until it is full or flushed and the end of
  // the last object would be missing. Call it once, after the last Add.
  testing::DataRead Read() {
    packetizer.Flush();
    EXPECT_EQ(sink.bytes.size(), packetizer.packetCount() * kSize) << "every packet has the fixed size";
    return testing::ReadData(sink.bytes, 0, kSize, packetizer.packetCount());
  }

  // Must stay declared before packetizer, which is constructed with a reference to it; members are
  // built in declaration order and destroyed in reverse.
  CollectingSink sink;
  Packetizer packetizer{kSize, sink};
};

TEST_F(AsfPacketizer, ObjectsOfAllSizesReassembleInOrder) {
  // Smaller than a packet, exactly the room of one payload, and spanning several packets.
  const std::vector<std::vector<std::uint8_t>> video = {Pattern(10, 1), Pattern(kSize - kPacketHeaderSize - kPayloadHeaderSize, 2),
                                                        Pattern(5 * kSize, 3), Pattern(1, 4)};
  // Two packets of 333 bytes hold less than 666 bytes of data, so an audio object of 700 bytes
  // touches at least three packets and its fragments mix with those of the video.
  const std::vector<std::uint8_t> audio = Pattern(700, 9);
  for (size_t i = 0; i < video.size(); ++i) {
    Add(1, static_cast<std::uint32_t>(3000 + i * 66), i == 0, video[i]);
    Add(2, static_cast<std::uint32_t>(3000 + i * 66), true, audio);
  }
  testing::DataRead read = Read();
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.objects[1].size(), video.size());
  ASSERT_EQ(read.objects[2].size(), video.size());
  for (size_t i = 0; i < video.size(); ++i) {
    EXPECT_EQ(read.objects[1][i].data, video[i]) << i;
    EXPECT_EQ(read.objects[1][i].presentationMs, 3000 + i * 66) << i;
    // Only the first video object was added as a key frame, so a flag leaking from one object to
    // the next, or from the audio stream, shows up here.
    EXPECT_EQ(read.objects[1][i].keyFrame, i == 0) << i;
    EXPECT_EQ(read.objects[2][i].data, audio) << i;
  }
}

TEST_F(AsfPacketizer, FragmentsShareObjectNumberAndKeyFlag) {
  // Four packet sizes are 1332 bytes. Headers take part of each packet, so the object needs at
  // least five fragments.
  Add(1, 3000, true, Pattern(4 * kSize, 0));
  testing::DataRead read = Read();
  ASSERT_EQ(read.error, "");
  // Running total of the bytes seen so far. Each fragment must start exactly there, which rules
  // out gaps, overlaps and reordering; the final check against 1332 rules out a missing tail.
  std::uint32_t expectedOffset = 0;
  for (const testing::Packet& packet : read.packets)
    for (const testing::Payload& payload : packet.payloads) {
      EXPECT_TRUE(payload.keyFrame) << "every fragment of a key frame carries the flag";
      EXPECT_EQ(payload.objectNumber, 0);
      EXPECT_EQ(payload.offset, expectedOffset);
      expectedOffset += static_cast<std::uint32_t>(payload.data.size());
    }
  EXPECT_EQ(expectedOffset, 4 * kSize);
}

TEST_F(AsfPacketizer, AFragmentThatDoesNotEndItsObjectHoldsWholeUnits) {
  // Audio blocks of 4 bytes behind objects of odd sizes, so the room left is every remainder;
  // a cut file then ends in whole blocks. A unit larger than a packet is still cut.
  for (std::uint32_t i = 0; i < 12; ++i) {
    // Sizes grow by 7, so their remainders modulo 4 run through 1, 0, 3, 2 and shift where the
    // audio object behind them begins.
    Add(1, 3000 + i, false, Pattern(37 + 7 * i, 1));
    // Sizes run from 250 to 294, all 2 more than a multiple of the unit size 4. The last fragment
    // of an object may therefore end in a partial unit, while earlier ones may not.
    packetizer.Add({2, 3000 + i, 3000 + i, true, Pattern(250 + i * 4, 2), 4});
  }
  const std::vector<std::uint8_t> huge = Pattern(3 * kSize, 3);
  // The unit is 666 bytes and a packet 333, so no packet could ever take a whole one. Waiting for
  // enough room would never end, hence the cut.
  packetizer.Add({3, 4000, 4000, true, huge, 2 * kSize});
  testing::DataRead read = Read();
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.objects[2].size(), 12u);
  for (std::uint32_t i = 0; i < 12; ++i) EXPECT_EQ(read.objects[2][i].data, Pattern(250 + i * 4, 2)) << i;
  ASSERT_EQ(read.objects[3].size(), 1u);
  EXPECT_EQ(read.objects[3][0].data, huge);
  int cut = 0;
  for (const testing::Packet& packet : read.packets)
    for (const testing::Payload& payload : packet.payloads) {
      if (payload.stream != 2) continue;
      EXPECT_EQ(payload.offset % 4, 0u) << "every fragment starts on a block";
      // Counts fragments that continue an object. If there were none, the offsets would all be 0
      // and the check above would prove nothing.
      cut += payload.offset > 0;
    }
  EXPECT_GT(cut, 0) << "some audio objects were cut across packets";
}

// The three objects hold 10 + 999 + 10 bytes. The first two already exceed three packets of 333,
// so the large one runs from packet 0 to packet 3, and the last small object starts in the room
// left in packet 3.
TEST_F(AsfPacketizer, PlacementNamesTheFirstPacketAndTheSpan) {
  const ObjectPlacement small = Add(1, 3000, true, Pattern(10, 0));
  const ObjectPlacement large = Add(1, 3066, true, Pattern(3 * kSize, 0));
  const ObjectPlacement next = Add(1, 3133, true, Pattern(10, 0));
  Read();
  EXPECT_EQ(small.firstPacket, 0u);
  // The span counts packets the object touches, including ones it shares with other objects.
  EXPECT_EQ(small.packetCount, 1u);
  EXPECT_EQ(large.firstPacket, 0u) << "its first fragment shares the packet of the small object";
  EXPECT_EQ(large.packetCount, 4u);
  EXPECT_EQ(next.firstPacket, 3u);
}

// Object numbers are one byte wide: object 255 is followed by 0, and the last of the 300, at index
// 299, gets 43. Stream 2 sends at i = 0, 100 and 200 and must get 0, 1, 2, unaffected by the video
// objects in between.
TEST_F(AsfPacketizer, ObjectNumbersCountPerStreamAndWrap) {
  for (int i = 0; i < 300; ++i) {
    Add(1, 3000, false, Pattern(2, 0));
    if (i % 100 == 0) Add(2, 3000, true, Pattern(2, 0));
  }
  testing::DataRead read = Read();
  ASSERT_EQ(read.error, "");
  std::vector<int> video, audio;
  for (const testing::Packet& packet : read.packets)
    for (const testing::Payload& payload : packet.payloads)
      (payload.stream == 1 ? video : audio).push_back(payload.objectNumber);
  // Payloads are counted here, not objects; 300 of them means no two-byte object was split.
  ASSERT_EQ(video.size(), 300u);
  for (size_t i = 0; i < video.size(); ++i) EXPECT_EQ(video[i], static_cast<int>(i % 256)) << i;
  EXPECT_EQ(audio, (std::vector<int>{0, 1, 2}));
}

// The payload count in a packet header has six bits, so 63 is its limit. At the largest packet
// size the 100 one-byte objects reach that count before they fill the packet, giving 63 payloads
// and then 37.
TEST(AsfPacketizerLimits, AtMost63PayloadsPerPacket) {
  CollectingSink sink;
  Packetizer packetizer(kMaxPacketSize, sink);
  for (int i = 0; i < 100; ++i) packetizer.Add({1, 3000, 0, false, std::vector<std::uint8_t>{1}});
  packetizer.Flush();
  testing::DataRead read = testing::ReadData(sink.bytes, 0, kMaxPacketSize, packetizer.packetCount());
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.packets.size(), 2u);
  EXPECT_EQ(read.packets[0].payloads.size(), 63u);
  EXPECT_EQ(read.objects[1].size(), 100u);
}

// An empty flush must not emit a packet of pure padding, which would also raise the packet count.
TEST(AsfPacketizerLimits, FlushWithNothingOpenWritesNothing) {
  CollectingSink sink;
  Packetizer packetizer(kMinPacketSize, sink);
  packetizer.Flush();
  EXPECT_TRUE(sink.bytes.empty());
  EXPECT_EQ(packetizer.packetCount(), 0u);
}

}  // namespace
}  // namespace ombrix::media::asf
