/*
 * Answers size and interval questions from a format's description, keeping no state. SizeChoiceFor
 * finds the choice that holds an exact size, and that choice's intervals are what the interval
 * functions work on, so the size has to be settled before the interval. For defaults, nearest
 * sizes and enumeration, the kind of the first size choice decides how the whole list is read, so
 * the list must not be empty. Intervals are fractions of a second: range ends are compared
 * exactly, nearness in floating point.
 */
#include "media/filters/camera/v4l2/fake/frame_choices.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>

#include "media/filters/camera/v4l2/fake/pixel_formats.h"

namespace ombrix::media::v4l2::fake {
namespace {

double Seconds(v4l2_fract f) { return static_cast<double>(f.numerator) / f.denominator; }

// a < b, exactly.
bool Less(v4l2_fract a, v4l2_fract b) {
  // Cross-multiplying avoids any rounding: 1/30 is less than 1/25 because 1 * 25 < 1 * 30.
  return static_cast<unsigned __int128>(a.numerator) * b.denominator <
         static_cast<unsigned __int128>(b.numerator) * a.denominator;
}

// num/den in lowest terms; when that still does not fit in 32 bits, the nearest value in the
// 100 ns units UVC cameras count intervals in.
v4l2_fract Reduced(uint64_t numerator, uint64_t denominator) {
  // For example 400000/10000000 has the divisor 400000 and becomes 1/25.
  const uint64_t divisor = std::gcd(numerator, denominator);
  if (divisor > 1) {
    numerator /= divisor;
    denominator /= divisor;
  }
  constexpr uint64_t kMax = std::numeric_limits<uint32_t>::max();
  if (numerator <= kMax && denominator <= kMax)
    return {static_cast<uint32_t>(numerator), static_cast<uint32_t>(denominator)};
  constexpr uint64_t kUnitsPerSecond = 10'000'000;
  const auto units =
      static_cast<uint64_t>(std::llround(static_cast<double>(numerator) / denominator * kUnitsPerSecond));
  return Reduced(units == 0 ? 1 : units, kUnitsPerSecond);
}

// The fourcc must be one FindPixelFormat knows, as its result is dereferenced without a check.
const PixelFormatInfo& InfoOf(const FormatDescription& format) { return *FindPixelFormat(format.fourcc); }

bool OnGrid(uint32_t value, uint32_t min, uint32_t max, uint32_t step) {
  // The range tests come first because value - min is unsigned and would wrap below the minimum.
  // With min 160 and step 16, 176 is on the grid and 170 is not (10 % 16 is not 0).
  return value >= min && value <= max && (value - min) % step == 0;
}

bool Holds(const SizeChoice& choice, const PixelFormatInfo& info, FrameSize size) {
  switch (choice.kind) {
    case RangeKind::Discrete:
      return size.width == choice.minWidth && size.height == choice.minHeight;
    case RangeKind::Stepwise:
      return OnGrid(size.width, choice.minWidth, choice.maxWidth, choice.stepWidth) &&
             OnGrid(size.height, choice.minHeight, choice.maxHeight, choice.stepHeight);
    case RangeKind::Continuous:
      // The steps here must stay the same as those in NearestInRange, or a size picked there could
      // be refused here.
      return OnGrid(size.width, choice.minWidth, choice.maxWidth, 2) &&
             OnGrid(size.height, choice.minHeight, choice.maxHeight, info.halvesChromaRows ? 2 : 1);
  }
  return false;
}

// The value of min + n * step (n >= 0, within max) nearest to `value`.
uint32_t NearestOnGrid(uint32_t value, uint32_t min, uint32_t max, uint32_t step) {
  if (value <= min) return min;
  if (value >= max) return max;  // ranges are checked to end on their grid
  // Adding half a step rounds to the nearest one, upwards on a tie: with min 160 and step 16, 167
  // gives 160 and 168 gives 176.
  const uint32_t steps = (value - min + step / 2) / step;
  return min + steps * step;
}

// uvcvideo's distance between two sizes: the area of the two rectangles outside their overlap.
uint64_t SizeDistance(FrameSize a, FrameSize b) {
  // The overlap is the smaller width times the smaller height, widened to 64 bits before
  // multiplying. For 640x480 against 800x600 it is 307200, so the distance is 307200 + 480000 -
  // 614400 = 172800.
  const uint64_t overlap = static_cast<uint64_t>(std::min(a.width, b.width)) * std::min(a.height, b.height);
  return static_cast<uint64_t>(a.width) * a.height + static_cast<uint64_t>(b.width) * b.height - 2 * overlap;
}

FrameSize NearestInRange(const SizeChoice& range, const PixelFormatInfo& info, FrameSize requested) {
  const bool continuous = range.kind == RangeKind::Continuous;
  const uint32_t stepWidth = continuous ? 2 : range.stepWidth;
  const uint32_t stepHeight = continuous ? (info.halvesChromaRows ? 2 : 1) : range.stepHeight;
  return {NearestOnGrid(requested.width, range.minWidth, range.maxWidth, stepWidth),
          NearestOnGrid(requested.height, range.minHeight, range.maxHeight, stepHeight)};
}

v4l2_fract NearestStepwiseInterval(const IntervalChoice& intervals, v4l2_fract requested) {
  // A request at or beyond either end gets that end exactly as described, with no rounding through
  // doubles.
  if (!Less(intervals.min, requested)) return intervals.min;
  if (!Less(requested, intervals.max)) return intervals.max;
  const double step = Seconds(intervals.step);
  // The index of the last step within the range. The small addition makes up for floating-point
  // error, which could otherwise floor a whole number of steps to one fewer.
  const auto last = static_cast<int64_t>(std::floor((Seconds(intervals.max) - Seconds(intervals.min)) / step + 1e-9));
  int64_t n = std::llround((Seconds(requested) - Seconds(intervals.min)) / step);
  // Rounding to the nearest step can go past the last one when the range does not end on a step.
  n = std::clamp<int64_t>(n, 0, last);
  // min + n * step over the common denominator.
  const uint64_t denominator = static_cast<uint64_t>(intervals.min.denominator) * intervals.step.denominator;
  // Doubles only choose n; the interval itself is built from integers. With min 1/30, step 1/30
  // and max 1/5, a request of 1/11 gives n = 2, then (30 + 2 * 30) / 900, which reduces to 1/10.
  const uint64_t numerator = static_cast<uint64_t>(intervals.min.numerator) * intervals.step.denominator +
                             static_cast<uint64_t>(n) * intervals.step.numerator * intervals.min.denominator;
  return Reduced(numerator, denominator);
}

// Nearness is measured in seconds, not in frame rate. A request of 1/20 between 1/30 and 1/10 is
// 10 frames per second from both, but takes 1/30, which is about 0.017 s away against 0.05 s. The
// list must not be empty.
v4l2_fract NearestDiscreteInterval(const IntervalChoice& intervals, v4l2_fract requested) {
  v4l2_fract best = intervals.values.front();
  for (v4l2_fract candidate : intervals.values)
    if (std::abs(Seconds(candidate) - Seconds(requested)) < std::abs(Seconds(best) - Seconds(requested)))
      best = candidate;
  return best;
}

}  // namespace

// The result points into `format`, so it is valid only as long as that description is. If several
// choices hold the size, the first is taken.
const SizeChoice* SizeChoiceFor(const FormatDescription& format, FrameSize size) {
  const PixelFormatInfo& info = InfoOf(format);
  for (const SizeChoice& choice : format.sizes)
    if (Holds(choice, info, size)) return &choice;
  return nullptr;
}

FrameSize DefaultSize(const FormatDescription& format) {
  const SizeChoice& first = format.sizes.front();
  if (first.kind == RangeKind::Discrete) return {first.minWidth, first.minHeight};
  return {first.maxWidth, first.maxHeight};
}

FrameSize NearestSize(const FormatDescription& format, FrameSize requested) {
  const PixelFormatInfo& info = InfoOf(format);
  const SizeChoice& first = format.sizes.front();
  // A range is answered from the first choice alone; later entries count only in a discrete list.
  if (first.kind != RangeKind::Discrete) return NearestInRange(first, info, requested);
  FrameSize best{first.minWidth, first.minHeight};
  for (const SizeChoice& choice : format.sizes) {
    const FrameSize candidate{choice.minWidth, choice.minHeight};
    if (SizeDistance(candidate, requested) < SizeDistance(best, requested)) best = candidate;
  }
  return best;
}

v4l2_fract DefaultInterval(const IntervalChoice& intervals) {
  return intervals.kind == RangeKind::Discrete ? intervals.values.front() : intervals.min;
}

v4l2_fract NearestInterval(const IntervalChoice& intervals, v4l2_fract requested) {
  // This test has to precede the rest, since Seconds divides by the denominator and Less would
  // order a zero denominator wrongly.
  if (requested.numerator == 0 || requested.denominator == 0) return DefaultInterval(intervals);
  switch (intervals.kind) {
    case RangeKind::Discrete:
      return NearestDiscreteInterval(intervals, requested);
    case RangeKind::Stepwise:
      return NearestStepwiseInterval(intervals, requested);
    case RangeKind::Continuous:
      if (Less(requested, intervals.min)) return intervals.min;
      if (Less(intervals.max, requested)) return intervals.max;
      // Inside a continuous range the request is kept, in lowest terms: 2/60 comes back as 1/30.
      return Reduced(requested.numerator, requested.denominator);
  }
  return DefaultInterval(intervals);
}

// Rounds down to whole nanoseconds: 1/30 gives 33333333, so 30 frames take 10 ns less than a
// second. The denominator must not be 0.
int64_t IntervalNanoseconds(v4l2_fract interval) {
  return static_cast<int64_t>(static_cast<unsigned __int128>(interval.numerator) * 1'000'000'000 /
                              interval.denominator);
}

int EnumerateFrameSize(const FormatDescription& format, v4l2_frmsizeenum* entry) {
  const SizeChoice& first = format.sizes.front();
  if (first.kind == RangeKind::Discrete) {
    if (entry->index >= format.sizes.size()) return EINVAL;
    const SizeChoice& size = format.sizes[entry->index];
    entry->type = V4L2_FRMSIZE_TYPE_DISCRETE;
    entry->discrete = {size.minWidth, size.minHeight};
    return 0;
  }
  // A range is a single entry, so index 1 already ends the enumeration.
  if (entry->index != 0) return EINVAL;
  const bool continuous = first.kind == RangeKind::Continuous;
  entry->type = continuous ? V4L2_FRMSIZE_TYPE_CONTINUOUS : V4L2_FRMSIZE_TYPE_STEPWISE;
  // The API's continuous ranges have a step of 1.
  entry->stepwise = {first.minWidth,  first.maxWidth,  continuous ? 1 : first.stepWidth,
                     first.minHeight, first.maxHeight, continuous ? 1 : first.stepHeight};
  return 0;
}

int EnumerateFrameInterval(const FormatDescription& format, v4l2_frmivalenum* entry) {
  // The size must match a choice exactly; it is not moved to the nearest one as NearestSize would
  // do.
  const SizeChoice* size = SizeChoiceFor(format, {entry->width, entry->height});
  if (size == nullptr) return EINVAL;
  const IntervalChoice& intervals = size->intervals;
  if (intervals.kind == RangeKind::Discrete) {
    if (entry->index >= intervals.values.size()) return EINVAL;
    entry->type = V4L2_FRMIVAL_TYPE_DISCRETE;
    entry->discrete = intervals.values[entry->index];
    return 0;
  }
  if (entry->index != 0) return EINVAL;
  if (intervals.kind == RangeKind::Stepwise) {
    entry->type = V4L2_FRMIVAL_TYPE_STEPWISE;
    entry->stepwise = {intervals.min, intervals.max, intervals.step};
  } else {
    entry->type = V4L2_FRMIVAL_TYPE_CONTINUOUS;
    entry->stepwise = {intervals.min, intervals.max, v4l2_fract{1, 1}};
  }
  return 0;
}

}  // namespace ombrix::media::v4l2::fake
