#include "media/filters/camera/v4l2_capabilities.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "media/filters/camera/v4l2/mode_enumeration.h"

namespace ombrix::media::camera {
namespace {

bool SameSize(const VideoCapability& a, const VideoCapability& b) { return a.width == b.width && a.height == b.height; }

template <class Same>
void AddOnce(std::vector<VideoCapability>& list, const VideoCapability& capability, Same same) {
  if (std::none_of(list.begin(), list.end(), [&](const VideoCapability& c) { return same(c, capability); }))
    list.push_back(capability);
}

}  // namespace

V4l2Capabilities CapabilitiesOfModes(std::vector<v4l2::CameraMode> modes) {
  V4l2Capabilities capabilities;
  for (const v4l2::CameraMode& mode : modes) {
    const VideoCapability capability{mode.width, mode.height, mode.frameInterval};
    AddOnce(capabilities.streaming, capability, std::equal_to<>());
    AddOnce(capabilities.still, capability, SameSize);
  }
  capabilities.modes = std::move(modes);
  return capabilities;
}

const v4l2::CameraMode* ModeStreaming(const V4l2Capabilities& capabilities, const VideoCapability& format) {
  if (const v4l2::CameraMode* exact =
          v4l2::FindMode(capabilities.modes, format.width, format.height, format.frameInterval))
    return exact;
  return v4l2::FindMode(capabilities.modes, format.width, format.height, 0);
}

}  // namespace ombrix::media::camera
