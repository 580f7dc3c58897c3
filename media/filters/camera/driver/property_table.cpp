#include "media/filters/camera/driver/property_table.h"

#include <algorithm>
#include <cmath>

#include "media/base/camera.h"

namespace ombrix::media::camera {
namespace {

constexpr LONG kAuto = 1;
constexpr LONG kManual = 2;
constexpr LONG kDefaultIris = 28;      // f/2.8, in tenths of an f-number
constexpr LONG kDefaultExposure = -5;  // 2^-5 s, in log2 seconds

// The scene is lit evenly in neutral light at a fixed distance, so automatic white balance and
// focus settle on the defaults.
LONG NeutralWhiteBalance(const CameraSettings&) { return 4600; }
LONG SceneFocus(const CameraSettings&) { return 50; }

// Automatic exposure keeps the light constant against the iris: each stop the iris closes (light
// falls with the square of the f-number) opens the exposure one step.
LONG CompensatingExposure(const CameraSettings& settings) {
  const double stops = 2.0 * std::log2(static_cast<double>(settings[CameraProperty::Iris]) / kDefaultIris);
  return std::clamp(kDefaultExposure + static_cast<LONG>(std::lround(stops)), LONG{-10}, LONG{0});
}

using P = CameraProperty;
using S = PropertySet;

constexpr PropertyRow kRows[] = {
    // set, index, property, min, max, step, default, caps, auto value
    {S::VideoProcAmp, VideoProcAmp_Brightness, P::Brightness, -64, 64, 1, 0, kManual, nullptr},
    {S::VideoProcAmp, VideoProcAmp_Contrast, P::Contrast, 0, 200, 1, 100, kManual, nullptr},
    {S::VideoProcAmp, VideoProcAmp_Hue, P::Hue, -180, 180, 1, 0, kManual, nullptr},
    {S::VideoProcAmp, VideoProcAmp_Saturation, P::Saturation, 0, 200, 1, 100, kManual, nullptr},
    {S::VideoProcAmp, VideoProcAmp_Sharpness, P::Sharpness, 0, 100, 1, 50, kManual, nullptr},
    {S::VideoProcAmp, VideoProcAmp_Gamma, P::Gamma, 50, 300, 1, 100, kManual, nullptr},
    {S::VideoProcAmp, VideoProcAmp_WhiteBalance, P::WhiteBalance, 2800, 6500, 1, 4600, kAuto | kManual,
     NeutralWhiteBalance},
    {S::VideoProcAmp, VideoProcAmp_BacklightCompensation, P::BacklightCompensation, 0, 8, 1, 0, kManual, nullptr},
    {S::CameraControl, CameraControl_Pan, P::Pan, -180, 180, 1, 0, kManual, nullptr},
    {S::CameraControl, CameraControl_Tilt, P::Tilt, -180, 180, 1, 0, kManual, nullptr},
    {S::CameraControl, CameraControl_Roll, P::Roll, -180, 180, 1, 0, kManual, nullptr},
    {S::CameraControl, CameraControl_Zoom, P::Zoom, 100, 400, 1, 100, kManual, nullptr},
    {S::CameraControl, CameraControl_Exposure, P::Exposure, -10, 0, 1, kDefaultExposure, kAuto | kManual,
     CompensatingExposure},
    {S::CameraControl, CameraControl_Iris, P::Iris, 14, 160, 1, kDefaultIris, kManual, nullptr},
    {S::CameraControl, CameraControl_Focus, P::Focus, 0, 100, 1, 50, kAuto | kManual, SceneFocus},
    {S::CameraControl, CameraControl_Flash, P::Flash, 0, 100, 1, 0, kManual, nullptr},
};

// The table lists every property once, in the order of CameraProperty.
constexpr bool RowsFollowProperties() {
  for (std::size_t i = 0; i < std::size(kRows); ++i)
    if (static_cast<std::size_t>(kRows[i].property) != i) return false;
  return std::size(kRows) == kCameraPropertyCount;
}
static_assert(RowsFollowProperties());

}  // namespace

std::span<const PropertyRow> PropertyRows() { return kRows; }

const PropertyRow* FindPropertyRow(PropertySet set, LONG index) {
  for (const PropertyRow& row : kRows)
    if (row.set == set && row.index == index) return &row;
  return nullptr;
}

const PropertyRow& RowOf(CameraProperty property) { return kRows[static_cast<std::size_t>(property)]; }

CameraSettings CameraSettings::Defaults() {
  CameraSettings settings;
  for (const PropertyRow& row : kRows) settings[row.property] = row.defaultValue;
  return settings;
}

}  // namespace ombrix::media::camera
