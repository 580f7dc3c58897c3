// The NULL camera's sixteen properties by name, and CameraSettings: one value per property as the
// picture uses it (a property in automatic mode holds the value the camera picked).
// A plain value type; copied from CameraProperties to the thread that makes frames.
#pragma once

#include <array>
#include <cstddef>

#include "platform/win/types.h"

namespace ombrix::media::camera {

enum class CameraProperty : std::size_t {
  Brightness,
  Contrast,
  Hue,
  Saturation,
  Sharpness,
  Gamma,
  WhiteBalance,
  BacklightCompensation,
  Pan,
  Tilt,
  Roll,
  Zoom,
  Exposure,
  Iris,
  Focus,
  Flash,
  Count,
};

inline constexpr std::size_t kCameraPropertyCount = static_cast<std::size_t>(CameraProperty::Count);

struct CameraSettings {
  std::array<LONG, kCameraPropertyCount> values{};

  LONG operator[](CameraProperty property) const { return values[static_cast<std::size_t>(property)]; }
  LONG& operator[](CameraProperty property) { return values[static_cast<std::size_t>(property)]; }
  friend bool operator==(const CameraSettings&, const CameraSettings&) = default;

  // Every property at its default.
  static CameraSettings Defaults();
};

}  // namespace ombrix::media::camera
