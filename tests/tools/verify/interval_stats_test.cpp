/*
 * Feeds hand-made presentation times to MeasureIntervals and checks the statistics it returns,
 * including lists too short to hold an interval. The frames carry no stamp, so the size of a gap
 * can come from the times alone.
 */
#include "tools/verify/analysis/interval_stats.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ombrix::tools::verify {
namespace {

std::vector<FrameTime> At(std::initializer_list<double> times) {
  std::vector<FrameTime> frames;
  for (double t : times) frames.push_back({t, std::nullopt, true});
  return frames;
}

TEST(IntervalStats, MedianPercentileMaximumAndGaps) {
  // 98 intervals of 33 ms, one of 34 and one gap of 100 ms (two frames' worth missing).
  std::vector<FrameTime> frames = At({0});
  for (int i = 0; i < 98; ++i) frames.push_back({frames.back().timeMs + 33, std::nullopt, true});
  frames.push_back({frames.back().timeMs + 34, std::nullopt, true});
  frames.push_back({frames.back().timeMs + 100, std::nullopt, true});
  const IntervalStats stats = MeasureIntervals(frames, 33.3);
  EXPECT_EQ(stats.count, 100u);
  EXPECT_EQ(stats.medianMs, 33);
  // Of the 100 sorted intervals the first 98 are 33, the 99th is 34 and the last is 100, so one
  // outlier moves the maximum but not p99.
  EXPECT_EQ(stats.p99Ms, 34);
  EXPECT_EQ(stats.maxMs, 100);
  ASSERT_EQ(stats.gaps.size(), 1u);
  EXPECT_DOUBLE_EQ(stats.gaps[0].atS, frames.back().timeMs / 1000);
  // 100 / 33.3 is about 3 slots, and the frame that ends the gap fills one of them, which leaves
  // 2.
  EXPECT_EQ(stats.gaps[0].missingFrames, 2);
  std::uint64_t counted = 0;
  for (const HistogramBin& bin : stats.histogram) counted += bin.count;
  EXPECT_EQ(counted, stats.count);
  const auto gapBin = std::find_if(stats.histogram.begin(), stats.histogram.end(),
                                   [](const HistogramBin& bin) { return bin.fromMs <= 100 && 100 < bin.toMs; });
  ASSERT_NE(gapBin, stats.histogram.end()) << "the bins reach past the largest interval";
  EXPECT_EQ(gapBin->count, 1u);
}

TEST(IntervalStats, TimesThatDoNotRiseAreCounted) {
  const IntervalStats stats = MeasureIntervals(At({0, 33, 33, 20, 53}), 33.3);
  // The steps are +33, 0, -13 and +33: the repeated time and the step back count.
  EXPECT_EQ(stats.backwards, 2u);
  EXPECT_TRUE(MeasureIntervals(At({}), 33.3).gaps.empty());
  EXPECT_EQ(MeasureIntervals(At({5}), 33.3).count, 0u);
}

}  // namespace
}  // namespace ombrix::tools::verify
