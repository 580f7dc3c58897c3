/*
 * Converts ranges and values between property units and control units. Property ranges are rounded
 * inwards to whole numbers, and values are clamped in both directions, so rounding cannot carry a
 * result outside the limits.
 */
#include "media/filters/camera/v4l2/control_scale.h"

#include <algorithm>
#include <cmath>

namespace ombrix::media::v4l2 {
namespace {

constexpr double kArcSecondsPerDegree = 3600.0;
constexpr double kUnitsPerSecond = 10000.0;  // exposure_absolute counts 100 us
// Rounding slack, so a control bound that is exactly a power of two is not lost to ceil/floor.
constexpr double kSlack = 1e-9;

// The property's value of a control value as a real number, before rounding.
double Scaled(ValueScale scale, double value) {
  switch (scale) {
    case ValueScale::Same:
      return value;
    case ValueScale::Degrees:
      return value / kArcSecondsPerDegree;
    case ValueScale::Log2Seconds:
      // The floor of 1 keeps zero and negative values away from the logarithm.
      return std::log2(std::max(value, 1.0) / kUnitsPerSecond);
  }
  return value;
}

double Unscaled(ValueScale scale, LONG value) {
  switch (scale) {
    case ValueScale::Same:
      return value;
    case ValueScale::Degrees:
      return value * kArcSecondsPerDegree;
    case ValueScale::Log2Seconds:
      // The exponent limit keeps the result finite and the cast to int lossless.
      return std::ldexp(kUnitsPerSecond, static_cast<int>(std::clamp<LONG>(value, -1000, 1000)));
  }
  return value;
}

LONG Rounded(double value) { return static_cast<LONG>(std::lround(value)); }

}  // namespace

PropertyRange PropertyRangeOf(ValueScale scale, const ControlRange& range) {
  if (scale == ValueScale::Same) return {range.min, range.max, range.step, range.defaultValue};
  PropertyRange property{};
  // Exposure 3..2047 scales to about -11.70..-2.29 and becomes -11..-3.
  property.min = static_cast<LONG>(std::ceil(Scaled(scale, range.min) - kSlack));
  property.max = static_cast<LONG>(std::floor(Scaled(scale, range.max) + kSlack));
  // Exposure 200..300 rounds to -5..-6, which is empty; the midpoint 250 scales to -5.32, so both
  // ends become -5.
  if (property.min > property.max)  // the control's range holds no whole property value
    property.min = property.max = Rounded(Scaled(scale, (static_cast<double>(range.min) + range.max) / 2));
  // A step of 900 arc seconds rounds to 0 degrees and is raised to 1.
  property.step = scale == ValueScale::Degrees ? std::max<LONG>(1, Rounded(range.step / kArcSecondsPerDegree)) : 1;
  property.defaultValue = std::clamp(Rounded(Scaled(scale, range.defaultValue)), property.min, property.max);
  return property;
}

LONG PropertyValueOf(ValueScale scale, const ControlRange& range, std::int32_t value) {
  const PropertyRange property = PropertyRangeOf(scale, range);
  // With exposure 3..2047, a reading of 2047 rounds to -2, above the maximum, and is reported as
  // -3.
  return std::clamp(Rounded(Scaled(scale, value)), property.min, property.max);
}

std::int32_t ControlValueOf(ValueScale scale, const ControlRange& range, LONG value) {
  // Exposure -5 is 312.5 units, written as 313; with a control range of 200..300 it is held to
  // 300.
  const double control = std::clamp(Unscaled(scale, value), static_cast<double>(range.min), static_cast<double>(range.max));
  return static_cast<std::int32_t>(std::lround(control));
}

}  // namespace ombrix::media::v4l2
