// The frame intervals of a recording from its presentation times: median, 99th percentile,
// maximum, a histogram, and the gaps (intervals over 1.5 nominal intervals). Pure functions.
#pragma once

#include <vector>

#include "tools/verify/analysis/file_report.h"

namespace ombrix::tools::verify {

constexpr double kGapFactor = 1.5;

// The intervals between successive frames (ms), in file order.
std::vector<double> FrameIntervals(const std::vector<FrameTime>& frames);
// The median of the intervals (0 for none).
double MedianInterval(const std::vector<double>& intervals);
IntervalStats MeasureIntervals(const std::vector<FrameTime>& frames, double nominalMs);

}  // namespace ombrix::tools::verify
