// Control scales: a V4L2 control's range and values seen in a property's units (control_map.h).
//   Same         unchanged.
//   Degrees      arc seconds / 3600, rounded to the nearest degree.
//   Log2Seconds  round(log2(units / 10000)) for a control in 100-us units: 2500 (1/4 s) is -2.
// A range maps to the whole property values whose control values lie inside the control's range,
// so every value GetRange offers can be set.
// Pure functions; thread-safe.
#pragma once

#include <cstdint>

#include "media/filters/camera/v4l2/control_map.h"
#include "platform/win/types.h"

namespace ombrix::media::v4l2 {

struct ControlRange {
  std::int32_t min;
  std::int32_t max;  // at least min
  std::int32_t step;  // at least 1
  std::int32_t defaultValue;  // within [min, max]
};

struct PropertyRange {
  LONG min;
  LONG max;
  LONG step;
  LONG defaultValue;
};

PropertyRange PropertyRangeOf(ValueScale scale, const ControlRange& range);
// The property value of a control value, inside the property's range.
LONG PropertyValueOf(ValueScale scale, const ControlRange& range, std::int32_t value);
// The control value for a property value, inside the control's range.
std::int32_t ControlValueOf(ValueScale scale, const ControlRange& range, LONG value);

}  // namespace ombrix::media::v4l2
