// Index entries: the latest key frame at or before each second of the file's timeline.
#include "media/filters/asf_mux/writer/simple_index.h"

#include <gtest/gtest.h>

#include "media/filters/asf_mux/writer/asf_guids.h"
#include "tests/media/filters/asf_mux/support/asf_test_reader.h"

namespace ombrix::media::asf {
namespace {

using testing::Le;
// Milliseconds to units of 100 ns.
constexpr REFERENCE_TIME kMs = 10'000;

struct Entry {
  std::uint32_t packet;
  std::uint16_t count;
  bool operator==(const Entry&) const = default;
};

// Reads the entry count at byte 52, then entries of 6 bytes from byte 56: four for the packet
// number and two for the packet count. Entry 1, for example, has its number at 62 and its count at
// 66.
std::vector<Entry> Entries(const std::vector<std::uint8_t>& object) {
  std::vector<Entry> entries;
  const auto count = Le(object, 52, 4);
  for (size_t i = 0; i < count; ++i)
    entries.push_back({static_cast<std::uint32_t>(Le(object, 56 + 6 * i, 4)),
                       static_cast<std::uint16_t>(Le(object, 60 + 6 * i, 2))});
  return entries;
}

TEST(AsfSimpleIndex, EachSecondPointsAtTheLatestKeyFrameBeforeIt) {
  SimpleIndexBuilder index;
  index.AddKeyFrame(3000 * kMs, {5, 2});  // the first key frame, at the preroll
  index.AddKeyFrame(4000 * kMs, {9, 1});  // exactly on a second: that second is its own
  index.AddKeyFrame(5500 * kMs, {20, 3});
  // The end time sets how many entries there are: 7200 ms touches the seconds 0 to 7, so eight.
  index.Finish(7200 * kMs);
  const GUID fileId = MakeGuid("{11111111-2222-3333-4444-555555555555}");
  std::vector<std::uint8_t> object = index.Build(fileId);
  EXPECT_EQ(testing::GuidAt(object, 0), kSimpleIndexObject);
  EXPECT_EQ(Le(object, 16, 8), object.size());
  EXPECT_EQ(testing::GuidAt(object, 24), fileId);
  EXPECT_EQ(Le(object, 40, 8), 10'000'000u) << "one entry per second";
  EXPECT_EQ(Le(object, 48, 4), 3u) << "the largest packet count";
  // Seconds 0 to 2 lie before any key frame and borrow the first one. Second 5 still points at
  // packet 9, because the next key frame comes at 5.5 s; seconds 6 and 7 get packet 20.
  EXPECT_EQ(Entries(object), (std::vector<Entry>{{5, 2}, {5, 2}, {5, 2}, {5, 2}, {9, 1}, {9, 1}, {20, 3}, {20, 3}}));
  EXPECT_EQ(object.size(), 56u + 6 * 8);
}

TEST(AsfSimpleIndex, NoKeyFrameNoIndex) {
  SimpleIndexBuilder index;
  index.Finish(9000 * kMs);
  EXPECT_TRUE(index.empty());
}

TEST(AsfSimpleIndex, PacketCountSaturatesAtItsField) {
  SimpleIndexBuilder index;
  // The count field has 16 bits. Cutting 70000 down to them would leave 4464, a plausible but
  // wrong span, so the largest value is stored instead.
  index.AddKeyFrame(0, {0, 70000});
  // Even an end time of 0 yields one entry, the one for second 0.
  index.Finish(0);
  EXPECT_EQ(Entries(index.Build({})), (std::vector<Entry>{{0, 0xFFFF}}));
}

}  // namespace
}  // namespace ombrix::media::asf
