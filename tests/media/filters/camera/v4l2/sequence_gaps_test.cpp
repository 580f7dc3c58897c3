/*
 * Checks two things worked out from a dequeued buffer: how many frames the driver skipped before
 * it, and when it was captured. SequenceGaps is fed sequence numbers in order and remembers where
 * it was, so each answer depends on the calls before it. The times are in 100-ns units on the
 * monotonic clock.
 */
#include "media/filters/camera/v4l2/sequence_gaps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <vector>

#include "media/filters/camera/v4l2/frame_time.h"

namespace ombrix::media::v4l2 {
namespace {

struct GapCase {
  const char* name;
  std::vector<std::uint32_t> sequences;
  std::vector<std::uint32_t> lostBefore;  // per sequence
};

void PrintTo(const GapCase& c, std::ostream* os) { *os << c.name; }

// A gap is the difference less one: 6 to 9 loses 7 and 8, and 0xFFFFFFFF to 0 loses nothing. A
// number that goes back, such as 10 to 3, must count as a restart and not as a gap of billions.
const GapCase kGaps[] = {
    {"Consecutive", {0, 1, 2, 3}, {0, 0, 0, 0}},
    {"StartsAnywhere", {100, 101}, {0, 0}},
    {"Gaps", {5, 6, 9, 10, 12}, {0, 0, 2, 0, 1}},
    {"WrapsPastTheTop", {0xFFFFFFFE, 0xFFFFFFFF, 0, 2}, {0, 0, 0, 1}},
    {"GoingBackStartsAfresh", {10, 3, 4, 6}, {0, 0, 0, 1}},
    {"Repeated", {4, 4, 5}, {0, 0, 0}},
};

class V4l2SequenceGapsTest : public testing::TestWithParam<GapCase> {};

TEST_P(V4l2SequenceGapsTest, CountsTheFramesBetweenNumbers) {
  SequenceGaps gaps;
  std::vector<std::uint32_t> lost;
  std::uint64_t total = 0;
  for (const std::uint32_t sequence : GetParam().sequences) {
    lost.push_back(gaps.Observe(sequence));
    total += lost.back();
  }
  EXPECT_EQ(GetParam().lostBefore, lost);
  EXPECT_EQ(total, gaps.Lost());
}

INSTANTIATE_TEST_SUITE_P(Sequences, V4l2SequenceGapsTest, testing::ValuesIn(kGaps),
                         [](const auto& info) { return info.param.name; });

v4l2_buffer Stamped(std::uint32_t flags, long seconds, long microseconds) {
  v4l2_buffer buffer{};
  buffer.flags = flags;
  buffer.timestamp.tv_sec = seconds;
  buffer.timestamp.tv_usec = microseconds;
  return buffer;
}

TEST(V4l2CaptureTime, TakesTheDriversMonotonicStampElseTheDequeueTime) {
  constexpr REFERENCE_TIME kDequeued = 987654321;
  // 12 s is 120000000 units and 345678 us is 3456780, so 123456780 in all.
  EXPECT_EQ(12 * 10000000LL + 3456780, CaptureTimeOf(Stamped(V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC, 12, 345678), kDequeued));
  EXPECT_EQ(kDequeued, CaptureTimeOf(Stamped(V4L2_BUF_FLAG_TIMESTAMP_COPY, 12, 345678), kDequeued));
  EXPECT_EQ(kDequeued, CaptureTimeOf(Stamped(V4L2_BUF_FLAG_TIMESTAMP_UNKNOWN, 12, 345678), kDequeued));
  // A zero stamp counts as no stamp, even with the monotonic flag set.
  EXPECT_EQ(kDequeued, CaptureTimeOf(Stamped(V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC, 0, 0), kDequeued));
}

// The graph's system clock reads the steady clock in 100-ns units.
REFERENCE_TIME GraphClockNow() {
  using Units = std::chrono::duration<REFERENCE_TIME, std::ratio<1, 10000000>>;
  return std::chrono::duration_cast<Units>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

TEST(V4l2CaptureTime, SharesTheGraphClocksBase) {
  const REFERENCE_TIME before = GraphClockNow();
  const REFERENCE_TIME now = MonotonicNow();
  const REFERENCE_TIME after = GraphClockNow();
  // MonotonicNow is read between two readings of the graph's clock, so it has to lie between them
  // if both count from the same start.
  EXPECT_LE(before, now);
  EXPECT_LE(now, after);
  // One second before the base comes out negative and is not cut to zero.
  EXPECT_EQ(-10000000, StreamTimeOf(now - 10000000, now));
}

}  // namespace
}  // namespace ombrix::media::v4l2
