/*
 * Turns a recording's frame times into the steps between them and sums those up. FrameIntervals
 * takes the differences; MeasureIntervals sorts a copy for the percentiles but keeps the list in
 * file order to place the gaps. It must know the largest interval before it calls Histogram, which
 * sizes its range by it. Nothing is kept between calls, and fewer than two frames give zeros and
 * no gaps.
 */
#include "tools/verify/analysis/interval_stats.h"

#include <algorithm>
#include <cmath>

namespace ombrix::tools::verify {
namespace {

constexpr size_t kMaxBins = 60;

// The value below which `fraction` of the sorted values lie (nearest rank).
double Percentile(const std::vector<double>& sorted, double fraction) {
  if (sorted.empty()) return 0;
  // Ranks count from 1: of 10 values, 0.99 gives ceil(9.9) = 10, so index 9. The clamp keeps a
  // fraction of 0 on the first value.
  const auto rank = static_cast<size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
  return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

// Bins a tenth of the nominal interval wide (whole ms, as the file stores times), from 0 to twice
// the nominal interval or past the largest one; the last bin takes whatever lies beyond.
std::vector<HistogramBin> Histogram(const std::vector<double>& intervals, double nominalMs, double maxMs) {
  const double width = std::max(1.0, std::round(nominalMs / 10));
  const double top = std::max(2 * nominalMs, maxMs + width);
  // A nominal 40 ms and a maximum of 50 ms give width 4, top 80 and 20 bins.
  const size_t bins = std::clamp<size_t>(static_cast<size_t>(std::ceil(top / width)), 1, kMaxBins);
  std::vector<HistogramBin> histogram(bins);
  for (size_t i = 0; i < bins; ++i)
    histogram[i] = {static_cast<double>(i) * width, static_cast<double>(i + 1) * width, 0};
  for (double interval : intervals) {
    const double bin = std::floor(std::max(0.0, interval) / width);
    ++histogram[std::min(bins - 1, static_cast<size_t>(bin))].count;
  }
  return histogram;
}

}  // namespace

std::vector<double> FrameIntervals(const std::vector<FrameTime>& frames) {
  std::vector<double> intervals;
  for (size_t i = 1; i < frames.size(); ++i) intervals.push_back(frames[i].timeMs - frames[i - 1].timeMs);
  return intervals;
}

double MedianInterval(const std::vector<double>& intervals) {
  std::vector<double> sorted = intervals;
  std::sort(sorted.begin(), sorted.end());
  return Percentile(sorted, 0.5);
}

IntervalStats MeasureIntervals(const std::vector<FrameTime>& frames, double nominalMs) {
  IntervalStats stats;
  const std::vector<double> intervals = FrameIntervals(frames);
  std::vector<double> sorted = intervals;
  std::sort(sorted.begin(), sorted.end());
  stats.count = intervals.size();
  stats.medianMs = Percentile(sorted, 0.5);
  stats.p99Ms = Percentile(sorted, 0.99);
  stats.maxMs = sorted.empty() ? 0 : sorted.back();
  stats.histogram = Histogram(intervals, nominalMs, stats.maxMs);
  for (size_t i = 0; i < intervals.size(); ++i) {
    if (intervals[i] <= 0) ++stats.backwards;
    // A nominal of 0 leaves nothing to divide by, so no gaps are sought. At 40 ms, an interval of
    // 120 ms is a gap with 3 - 1 = 2 missing.
    if (nominalMs > 0 && intervals[i] > kGapFactor * nominalMs) {
      const auto missing = static_cast<std::int64_t>(std::llround(intervals[i] / nominalMs)) - 1;
      // Interval i ends at frame i + 1, so the gap carries the time of the frame after the hole.
      stats.gaps.push_back({frames[i + 1].timeMs / 1000, intervals[i], missing});
    }
  }
  return stats;
}

}  // namespace ombrix::tools::verify
