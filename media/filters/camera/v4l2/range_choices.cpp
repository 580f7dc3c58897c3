#include "media/filters/camera/v4l2/range_choices.h"

#include <algorithm>

namespace ombrix::media::v4l2 {
namespace {

// Common webcam sizes, largest first.
constexpr FrameSize kCommonSizes[] = {
    {1920, 1080}, {1280, 960}, {1280, 720}, {1184, 656}, {1024, 576}, {960, 720}, {960, 544},
    {864, 480},   {800, 600},  {800, 448},  {752, 416},  {640, 480},  {640, 360}, {544, 288},
    {432, 240},   {352, 288},  {320, 240},  {320, 180},  {320, 176},  {176, 144}, {160, 120},
};

constexpr unsigned kStandardRates[] = {30, 25, 20, 15, 10, 5};

bool OnSteps(__u32 value, __u32 min, __u32 max, __u32 step) {
  return value >= min && value <= max && (value - min) % step == 0;
}

bool Fits(const FrameSize& size, const v4l2_frmsize_stepwise& range) {
  return size.width % 2 == 0 &&
         OnSteps(static_cast<__u32>(size.width), range.min_width, range.max_width, range.step_width) &&
         OnSteps(static_cast<__u32>(size.height), range.min_height, range.max_height, range.step_height);
}

using Wide = unsigned __int128;  // products of two 32-bit fractions' parts need more than 64 bits

// a/b compared with c/d.
int Compare(const v4l2_fract& a, const v4l2_fract& b) {
  const Wide left = Wide{a.numerator} * b.denominator;
  const Wide right = Wide{b.numerator} * a.denominator;
  return left < right ? -1 : left > right ? 1 : 0;
}

// Whether interval = min + k * step for a whole k >= 0 (the caller has checked min <= interval).
// (interval - min) / step = (d_m - n_m * r) * d_s / (r * d_m * n_s) for interval = 1/r.
bool OnIntervalSteps(unsigned rate, const v4l2_frmival_stepwise& range) {
  const Wide minimumTimesRate = Wide{range.min.numerator} * rate;
  if (minimumTimesRate > range.min.denominator) return false;
  const Wide numerator = (Wide{range.min.denominator} - minimumTimesRate) * range.step.denominator;
  const Wide denominator = Wide{rate} * range.min.denominator * range.step.numerator;
  return numerator % denominator == 0;
}

bool HasZeroPart(const v4l2_fract& f) { return f.numerator == 0 || f.denominator == 0; }

}  // namespace

std::vector<FrameSize> SizesOfRange(v4l2_frmsize_stepwise range, bool continuous) {
  std::vector<FrameSize> sizes;
  if (continuous) range.step_width = range.step_height = 1;
  if (range.step_width == 0 || range.step_height == 0 || range.min_width > range.max_width ||
      range.min_height > range.max_height)
    return sizes;
  // The largest size on the steps (max need not be on them when a step does not divide the range).
  const __u32 width = range.max_width - (range.max_width - range.min_width) % range.step_width;
  const __u32 height = range.max_height - (range.max_height - range.min_height) % range.step_height;
  const FrameSize largest{static_cast<int>(width & ~1u), static_cast<int>(height)};
  if (largest.width > 0 && largest.height > 0 && Fits(largest, range)) sizes.push_back(largest);
  for (const FrameSize& size : kCommonSizes)
    if (Fits(size, range) && std::find(sizes.begin(), sizes.end(), size) == sizes.end()) sizes.push_back(size);
  return sizes;
}

std::vector<v4l2_fract> IntervalsOfRange(const v4l2_frmival_stepwise& range, bool continuous) {
  std::vector<v4l2_fract> intervals;
  if (HasZeroPart(range.min) || HasZeroPart(range.max) || Compare(range.min, range.max) > 0) return intervals;
  const bool anyInterval = continuous || HasZeroPart(range.step);
  for (const unsigned rate : kStandardRates) {
    const v4l2_fract interval{1, rate};
    if (Compare(interval, range.min) < 0 || Compare(interval, range.max) > 0) continue;
    if (anyInterval || OnIntervalSteps(rate, range)) intervals.push_back(interval);
  }
  if (intervals.empty()) intervals.push_back(range.min);
  return intervals;
}

}  // namespace ombrix::media::v4l2
