/*
 * Holds the fixed table that ties each supported property to its V4L2 value control, unit scale
 * and automatic mode, and searches it by set and index. The other code here takes its control ids
 * and conversion rules from the row found, so supporting a further property with an existing scale
 * and switch kind needs only a new row.
 */
#include "media/filters/camera/v4l2/control_map.h"

#include <linux/videodev2.h>

#include "media/base/camera.h"

namespace ombrix::media::v4l2 {
namespace {

using S = PropertySet;
using V = ValueScale;
using A = AutoSwitch;

// Rows with A::None carry control id 0, which callers take as having no automatic mode. Each set
// and index pair appears once, so row order does not affect a lookup.
constexpr ControlMapping kMappings[] = {
    // set, index, value control, scale, automatic mode, its control
    {S::VideoProcAmp, VideoProcAmp_Brightness, V4L2_CID_BRIGHTNESS, V::Same, A::None, 0},
    {S::VideoProcAmp, VideoProcAmp_Contrast, V4L2_CID_CONTRAST, V::Same, A::None, 0},
    {S::VideoProcAmp, VideoProcAmp_Hue, V4L2_CID_HUE, V::Same, A::Boolean, V4L2_CID_HUE_AUTO},
    {S::VideoProcAmp, VideoProcAmp_Saturation, V4L2_CID_SATURATION, V::Same, A::None, 0},
    {S::VideoProcAmp, VideoProcAmp_Sharpness, V4L2_CID_SHARPNESS, V::Same, A::None, 0},
    {S::VideoProcAmp, VideoProcAmp_Gamma, V4L2_CID_GAMMA, V::Same, A::None, 0},
    {S::VideoProcAmp, VideoProcAmp_WhiteBalance, V4L2_CID_WHITE_BALANCE_TEMPERATURE, V::Same, A::Boolean,
     V4L2_CID_AUTO_WHITE_BALANCE},
    {S::VideoProcAmp, VideoProcAmp_BacklightCompensation, V4L2_CID_BACKLIGHT_COMPENSATION, V::Same, A::None, 0},
    {S::VideoProcAmp, VideoProcAmp_Gain, V4L2_CID_GAIN, V::Same, A::Boolean, V4L2_CID_AUTOGAIN},
    {S::CameraControl, CameraControl_Pan, V4L2_CID_PAN_ABSOLUTE, V::Degrees, A::None, 0},
    {S::CameraControl, CameraControl_Tilt, V4L2_CID_TILT_ABSOLUTE, V::Degrees, A::None, 0},
    {S::CameraControl, CameraControl_Zoom, V4L2_CID_ZOOM_ABSOLUTE, V::Same, A::None, 0},
    {S::CameraControl, CameraControl_Exposure, V4L2_CID_EXPOSURE_ABSOLUTE, V::Log2Seconds, A::ExposureMenu,
     V4L2_CID_EXPOSURE_AUTO},
    {S::CameraControl, CameraControl_Iris, V4L2_CID_IRIS_ABSOLUTE, V::Same, A::None, 0},
    {S::CameraControl, CameraControl_Focus, V4L2_CID_FOCUS_ABSOLUTE, V::Same, A::Boolean, V4L2_CID_FOCUS_AUTO},
};

}  // namespace

std::span<const ControlMapping> ControlMappings() { return kMappings; }

// Both keys are needed because the two interfaces number their properties independently:
// brightness and pan are both 0. The pointer refers to static data, so it stays valid and is not
// to be freed.
const ControlMapping* FindControlMapping(PropertySet set, LONG index) {
  for (const ControlMapping& mapping : kMappings)
    if (mapping.set == set && mapping.index == index) return &mapping;
  return nullptr;
}

}  // namespace ombrix::media::v4l2
