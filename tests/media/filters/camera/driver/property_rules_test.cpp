/*
 * Checks the rules by which CameraProperties reports, accepts and refuses property values. A table
 * of expected rows drives the parameterised tests, each of which starts with a fresh
 * CameraProperties and reaches it through the row's set and index. Separate tests cover indexes
 * the camera does not have and the link between iris and automatic exposure. Many tests first put
 * a known value in place, so that a refused call which still changed something shows up.
 */
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

#include "media/base/camera.h"
#include "media/base/property_set.h"
#include "media/filters/camera/driver/camera_properties.h"

namespace ombrix::media::camera {
namespace {

// The expected answer of GetRange for one property; the step is left out because it is 1 for every
// row.
struct RowCase {
  const char* name;
  PropertySet set;
  LONG index;
  LONG min, max, defaultValue, caps;
};

void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

// Auto is 1 and manual is 2 in both the VideoProcAmp and the CameraControl flags, so one pair of
// constants serves both sets.
constexpr LONG kAuto = 1, kManual = 2;

// What the property dialogs will find: every row, with negative ranges for the centred ones and
// automatic mode where the camera can pick the value itself.
const RowCase kRows[] = {
    {"Brightness", PropertySet::VideoProcAmp, VideoProcAmp_Brightness, -64, 64, 0, kManual},
    {"Contrast", PropertySet::VideoProcAmp, VideoProcAmp_Contrast, 0, 200, 100, kManual},
    {"Hue", PropertySet::VideoProcAmp, VideoProcAmp_Hue, -180, 180, 0, kManual},
    {"Saturation", PropertySet::VideoProcAmp, VideoProcAmp_Saturation, 0, 200, 100, kManual},
    {"Sharpness", PropertySet::VideoProcAmp, VideoProcAmp_Sharpness, 0, 100, 50, kManual},
    {"Gamma", PropertySet::VideoProcAmp, VideoProcAmp_Gamma, 50, 300, 100, kManual},
    {"WhiteBalance", PropertySet::VideoProcAmp, VideoProcAmp_WhiteBalance, 2800, 6500, 4600, kAuto | kManual},
    {"Backlight", PropertySet::VideoProcAmp, VideoProcAmp_BacklightCompensation, 0, 8, 0, kManual},
    {"Pan", PropertySet::CameraControl, CameraControl_Pan, -180, 180, 0, kManual},
    {"Tilt", PropertySet::CameraControl, CameraControl_Tilt, -180, 180, 0, kManual},
    {"Roll", PropertySet::CameraControl, CameraControl_Roll, -180, 180, 0, kManual},
    {"Zoom", PropertySet::CameraControl, CameraControl_Zoom, 100, 400, 100, kManual},
    {"Exposure", PropertySet::CameraControl, CameraControl_Exposure, -10, 0, -5, kAuto | kManual},
    {"Iris", PropertySet::CameraControl, CameraControl_Iris, 14, 160, 28, kManual},
    {"Focus", PropertySet::CameraControl, CameraControl_Focus, 0, 100, 50, kAuto | kManual},
    {"Flash", PropertySet::CameraControl, CameraControl_Flash, 0, 100, 0, kManual},
};

class PropertyRules : public testing::TestWithParam<RowCase> {
 protected:
  LONG Value() {
    // 12345 lies outside every range in kRows, so an output that Get left unwritten can't pass for
    // a real value.
    LONG value = 12345, flags = 12345;
    EXPECT_EQ(S_OK, properties.Get(GetParam().set, GetParam().index, &value, &flags));
    return value;
  }
  LONG Flags() {
    LONG value = 12345, flags = 12345;
    EXPECT_EQ(S_OK, properties.Get(GetParam().set, GetParam().index, &value, &flags));
    return flags;
  }
  HRESULT Set(LONG value, LONG flags) { return properties.Set(GetParam().set, GetParam().index, value, flags); }

  CameraProperties properties;
};

TEST_P(PropertyRules, RangeFitsSixteenBitsAndStartsManualAtTheDefault) {
  const RowCase& c = GetParam();
  LONG min = 0, max = 0, step = 0, def = 0, caps = 0;
  ASSERT_EQ(S_OK, properties.GetRange(c.set, c.index, &min, &max, &step, &def, &caps));
  EXPECT_EQ(min, c.min);
  EXPECT_EQ(max, c.max);
  EXPECT_EQ(step, 1);
  EXPECT_EQ(def, c.defaultValue);
  EXPECT_EQ(caps, c.caps);
  // The limits must fit a signed 16-bit value; the widest row, white balance, goes up to 6500.
  EXPECT_GE(min, std::numeric_limits<SHORT>::min());
  EXPECT_LE(max, std::numeric_limits<SHORT>::max());
  EXPECT_EQ(Value(), c.defaultValue);
  EXPECT_EQ(Flags(), kManual);
}

TEST_P(PropertyRules, ManualValuesInsideTheRangeAreKeptAndOutsideRefused) {
  const RowCase& c = GetParam();
  for (LONG value : {c.min, c.max, c.defaultValue}) {
    EXPECT_EQ(S_OK, Set(value, kManual));
    EXPECT_EQ(Value(), value);
    EXPECT_EQ(Flags(), kManual);
  }
  // Returns to the minimum first, so that every refusal below can be checked against one known
  // value.
  ASSERT_EQ(S_OK, Set(c.min, kManual));
  // The extremes of LONG catch a value narrowed before the range check: cut to 16 bits, the
  // smallest LONG becomes 0 and the largest -1, and both are valid for Brightness.
  for (LONG bad : {c.min - 1, c.max + 1, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()}) {
    EXPECT_EQ(E_INVALIDARG, Set(bad, kManual)) << bad;
    EXPECT_EQ(Value(), c.min) << "a refused value left the property changed";
  }
}

TEST_P(PropertyRules, AutomaticModeOnlyWhereSupportedAndReportedAsExactlyOne) {
  const RowCase& c = GetParam();
  ASSERT_EQ(S_OK, Set(c.max, kManual));
  if (c.caps & kAuto) {
    // The value is not range-checked in automatic mode: 0 is below white balance's minimum of 2800
    // and must still be accepted. What Get then reports has to lie inside the range.
    EXPECT_EQ(S_OK, Set(0, kAuto));
    EXPECT_EQ(Flags(), kAuto);
    EXPECT_GE(Value(), c.min);
    EXPECT_LE(Value(), c.max);
    EXPECT_EQ(S_OK, Set(c.min, kManual)) << "leaving automatic mode";
    EXPECT_EQ(Flags(), kManual);
    EXPECT_EQ(Value(), c.min);
  } else {
    // Without automatic support the whole call is refused, even where 0 would be a valid value,
    // and both the manual flag and the earlier maximum stay.
    EXPECT_EQ(E_INVALIDARG, Set(0, kAuto));
    EXPECT_EQ(Flags(), kManual);
    EXPECT_EQ(Value(), c.max);
  }
}

TEST_P(PropertyRules, FlagsOtherThanAutoOrManualAreRefused) {
  // Neither flag, both at once, an unknown bit, and all bits set: exactly one of the two flags
  // must be given.
  for (LONG flags : {0, 3, 4, -1}) {
    EXPECT_EQ(E_INVALIDARG, Set(GetParam().defaultValue, flags)) << flags;
    EXPECT_EQ(Flags(), kManual);
  }
}

TEST_P(PropertyRules, NullOutPointersAreRefused) {
  const RowCase& c = GetParam();
  LONG v = 0;
  // Tries the first and the last output of GetRange, then each of the two outputs of Get.
  EXPECT_EQ(E_POINTER, properties.GetRange(c.set, c.index, nullptr, &v, &v, &v, &v));
  EXPECT_EQ(E_POINTER, properties.GetRange(c.set, c.index, &v, &v, &v, &v, nullptr));
  EXPECT_EQ(E_POINTER, properties.Get(c.set, c.index, nullptr, &v));
  EXPECT_EQ(E_POINTER, properties.Get(c.set, c.index, &v, nullptr));
}

INSTANTIATE_TEST_SUITE_P(Rows, PropertyRules, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

TEST(UnsupportedProperties, FailEveryCallAndTouchNothing) {
  CameraProperties properties;
  // ColorEnable and Gain are real DirectShow properties that kRows lacks; the plain numbers are
  // indexes with no property, such as 10, one past Gain.
  const std::pair<PropertySet, LONG> missing[] = {
      {PropertySet::VideoProcAmp, VideoProcAmp_ColorEnable}, {PropertySet::VideoProcAmp, VideoProcAmp_Gain},
      {PropertySet::VideoProcAmp, 10},  {PropertySet::VideoProcAmp, -1},
      {PropertySet::CameraControl, 8},  {PropertySet::CameraControl, -1}};
  for (auto [set, index] : missing) {
    LONG sentinel = 777, v = 777;
    EXPECT_EQ(E_PROP_ID_UNSUPPORTED, properties.GetRange(set, index, &sentinel, &v, &v, &v, &v)) << index;
    EXPECT_EQ(E_PROP_ID_UNSUPPORTED, properties.Get(set, index, &sentinel, &v));
    EXPECT_EQ(E_PROP_ID_UNSUPPORTED, properties.Set(set, index, 0, kManual));
    EXPECT_EQ(sentinel, 777);
  }
  // Shows that none of the refused Set calls reached the stored settings.
  EXPECT_EQ(properties.Snapshot(), CameraSettings::Defaults());
}

TEST(AutomaticExposure, OpensUpAsTheIrisCloses) {
  CameraProperties properties;
  // The 0 given with the automatic flag is not kept as the exposure: at the default iris the value
  // reads as -5.
  ASSERT_EQ(S_OK, properties.Set(PropertySet::CameraControl, CameraControl_Exposure, 0, kAuto));
  LONG atDefaultIris = 0, closedDown = 0, flags = 0;
  properties.Get(PropertySet::CameraControl, CameraControl_Exposure, &atDefaultIris, &flags);
  // The iris is in tenths of an f-number, and doubling it from 28 to 56 is two stops, so the
  // exposure goes from -5 to -3.
  ASSERT_EQ(S_OK, properties.Set(PropertySet::CameraControl, CameraControl_Iris, 56, kManual));
  properties.Get(PropertySet::CameraControl, CameraControl_Exposure, &closedDown, &flags);
  EXPECT_EQ(atDefaultIris, -5);
  EXPECT_EQ(closedDown, -3) << "two stops less light through f/5.6 need two more exposure steps";
  // The snapshot carries the value worked out for automatic mode, the same one that Get reports.
  EXPECT_EQ(properties.Snapshot()[CameraProperty::Exposure], -3);
}

}  // namespace
}  // namespace ombrix::media::camera
