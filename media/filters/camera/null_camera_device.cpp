/*
 * Finds a camera's device index by walking the present cameras and counting just those without a
 * host path.
 */
#include "media/filters/camera/null_camera_device.h"

#include "platform/kernel/device_manager.h"

namespace ombrix::media::camera {

std::optional<int> NullCameraIndexOf(std::u16string_view name) {
  int index = 0;
  for (const ombrix::kernel::DeviceEntry& device : ombrix::kernel::PresentDevices(DEVCLASS_CAMERA_GUID)) {
    if (!device.hostPath.empty()) continue;  // a V4L2 camera
    if (device.name == name) return index;
    // A host-backed camera does not use up a number: listed before two others, it leaves them with
    // 0 and 1.
    ++index;
  }
  return std::nullopt;
}

}  // namespace ombrix::media::camera
