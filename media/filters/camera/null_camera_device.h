// Which NULL camera a device name means. The device manager lists the present cameras; the NULL
// driver's are those without a host node. Their order among themselves is the device index that
// chooses the scene, so a second synthetic camera shows a scene of its own.
// Reads the device table at each call; thread-safe.
#pragma once

#include <optional>
#include <string_view>

namespace ombrix::media::camera {

// The device index of `name` ("CAM1:" by default), or empty when no present camera of that exact
// name is a NULL driver.
std::optional<int> NullCameraIndexOf(std::u16string_view name);

}  // namespace ombrix::media::camera
