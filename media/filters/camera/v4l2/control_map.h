// How the capture filter's camera properties (IAMVideoProcAmp and IAMCameraControl indexes, see
// media/base/camera.h) map onto V4L2 controls: by control ID, never by name (kernels have renamed
// some), with the control that switches the property to automatic where V4L2 has one, and the
// scale between the property's units and the control's.
// Properties without a V4L2 control (ColorEnable, Roll, Flash) are not in the map.
// Constant data; thread-safe.
#pragma once

#include <cstdint>
#include <span>

#include "media/filters/camera/driver/property_table.h"

namespace ombrix::media::v4l2 {

using camera::PropertySet;

enum class ValueScale {
  Same,               // the property's value is the control's
  Degrees,            // property degrees, control arc seconds (3600 to the degree)
  Log2Seconds,        // property log2 seconds (-5 is 1/32 s), control 100-us units
};

enum class AutoSwitch {
  None,          // no automatic mode
  Boolean,       // 1 automatic, 0 manual
  ExposureMenu,  // V4L2_CID_EXPOSURE_AUTO: aperture priority (or full auto) for automatic,
                 // V4L2_EXPOSURE_MANUAL for manual
};

struct ControlMapping {
  PropertySet set;
  LONG index;                  // the property's number in its interface
  std::uint32_t valueControl;  // V4L2_CID_*
  ValueScale scale;
  AutoSwitch autoSwitch;
  std::uint32_t autoControl;  // V4L2_CID_*; 0 without automatic mode
};

std::span<const ControlMapping> ControlMappings();
// The mapping of (set, index), or null for a property no V4L2 control serves.
const ControlMapping* FindControlMapping(PropertySet set, LONG index);

}  // namespace ombrix::media::v4l2
