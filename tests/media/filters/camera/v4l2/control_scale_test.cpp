/*
 * Converts a table of V4L2 control ranges into property ranges and checks the results against
 * fixed numbers. Each range is then walked value by value through ControlValueOf and back through
 * PropertyValueOf, so the three functions have to agree with one another. Two further tests pin
 * single conversions and the clamping of values that lie outside a range.
 */
#include "media/filters/camera/v4l2/control_scale.h"

#include <gtest/gtest.h>

#include <ostream>

namespace ombrix::media::v4l2 {
namespace {

// The two ranges are written as min, max, step, default: first in the camera's units, then as the
// property range expected from them.
struct ScaleCase {
  const char* name;
  ValueScale scale;
  ControlRange control;
  PropertyRange property;
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

// Degrees divide arc seconds by 3600, so 36000 becomes 10 and a default of 7200 becomes 2. The
// step never drops below one degree, even for a camera step of 1. A tilt of 1800 either way is
// half a degree, which leaves 0 as the only whole degree in range.
const ScaleCase kScales[] = {
    {"SameUnits", ValueScale::Same, {-64, 64, 1, 0}, {-64, 64, 1, 0}},
    {"PanInWholeDegrees", ValueScale::Degrees, {-36000, 36000, 3600, 0}, {-10, 10, 1, 0}},
    {"PanHalfCircle", ValueScale::Degrees, {-648000, 648000, 1, 7200}, {-180, 180, 1, 2}},
    {"TiltUnderOneDegree", ValueScale::Degrees, {-1800, 1800, 1, 0}, {0, 0, 1, 0}},
    // 3..2047 hundred-microsecond units: 2^-11 s is the shortest whole exponent above 0.3 ms,
    // 2^-3 s the longest below 204.7 ms; 25 ms is nearest 2^-5 s.
    {"ExposureTypical", ValueScale::Log2Seconds, {3, 2047, 1, 250}, {-11, -3, 1, -5}},
    {"ExposureUpToOneSecond", ValueScale::Log2Seconds, {1, 10000, 1, 156}, {-13, 0, 1, -6}},
    {"ExposureSingleValue", ValueScale::Log2Seconds, {5000, 5000, 1, 5000}, {-1, -1, 1, -1}},
};

class V4l2ControlScaleTest : public testing::TestWithParam<ScaleCase> {};

TEST_P(V4l2ControlScaleTest, RangeInPropertyUnits) {
  const PropertyRange range = PropertyRangeOf(GetParam().scale, GetParam().control);
  const PropertyRange& expected = GetParam().property;
  EXPECT_EQ(expected.min, range.min);
  EXPECT_EQ(expected.max, range.max);
  EXPECT_EQ(expected.step, range.step);
  EXPECT_EQ(expected.defaultValue, range.defaultValue);
}

// The round trip holds only from the property side, because many control values share one property
// value: 7000 arc seconds read as 2 degrees, but 2 degrees are written as 7200.
TEST_P(V4l2ControlScaleTest, EveryPropertyValueInTheRangeComesBackAsSet) {
  const ScaleCase& c = GetParam();
  const PropertyRange range = PropertyRangeOf(c.scale, c.control);
  // Relies on a step of at least 1 to end. Where min equals max the body runs once.
  for (LONG value = range.min; value <= range.max; value += range.step) {
    const std::int32_t control = ControlValueOf(c.scale, c.control, value);
    ASSERT_GE(control, c.control.min) << value;
    ASSERT_LE(control, c.control.max) << value;
    ASSERT_EQ(value, PropertyValueOf(c.scale, c.control, control)) << value;
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, V4l2ControlScaleTest, testing::ValuesIn(kScales),
                         [](const auto& info) { return info.param.name; });

TEST(V4l2ControlScale, ConvertsDegreesToArcSecondsAndLog2SecondsToExposureUnits) {
  const ControlRange pan{-36000, 36000, 3600, 0};
  EXPECT_EQ(10800, ControlValueOf(ValueScale::Degrees, pan, 3));
  EXPECT_EQ(-7200, ControlValueOf(ValueScale::Degrees, pan, -2));
  EXPECT_EQ(2, PropertyValueOf(ValueScale::Degrees, pan, 7000));  // to the nearest degree

  const ControlRange exposure{1, 10000, 1, 156};
  EXPECT_EQ(313, ControlValueOf(ValueScale::Log2Seconds, exposure, -5));  // 1/32 s = 312.5 units
  EXPECT_EQ(10000, ControlValueOf(ValueScale::Log2Seconds, exposure, 0));
  // 2500 units of 100 us are 0.25 s, which is 2^-2 s.
  EXPECT_EQ(-2, PropertyValueOf(ValueScale::Log2Seconds, exposure, 2500));
}

TEST(V4l2ControlScale, KeepsValuesInsideBothRanges) {
  const ControlRange exposure{3, 2047, 1, 250};
  // 2^4 s would be 160000 units, so the control's maximum is used instead.
  EXPECT_EQ(2047, ControlValueOf(ValueScale::Log2Seconds, exposure, 4));
  // 2^-40 s is far below one unit, so the result is raised to the control's minimum.
  EXPECT_EQ(3, ControlValueOf(ValueScale::Log2Seconds, exposure, -40));
  EXPECT_EQ(-11, PropertyValueOf(ValueScale::Log2Seconds, exposure, 3));  // 2^-11.7 s, below the range
  EXPECT_EQ(-11, PropertyValueOf(ValueScale::Log2Seconds, exposure, 0));  // a camera reporting nonsense
}

}  // namespace
}  // namespace ombrix::media::v4l2
