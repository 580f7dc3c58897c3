// The property state of each NULL camera device, by device name: what the registers of a real
// camera would hold. Every filter bound to a device reads and writes that device's one
// CameraProperties, so a value set through one filter is what the next filter of the device
// starts with when the graph is rebuilt, for the life of the process. Devices never share a state.
//
// DevicePropertiesOf makes the state at the defaults on the first call for a name and returns the
// same one afterwards. Names are exact (case-sensitive), as the device table has them.
//
// Lifetime: a state lives while the store or any filter holds it. Threads: any; one lock guards
// the store, held only to find or add a name.
#pragma once

#include <memory>
#include <string_view>

#include "media/filters/camera/driver/camera_properties.h"

namespace ombrix::media::camera {

std::shared_ptr<CameraProperties> DevicePropertiesOf(std::u16string_view deviceName);

}  // namespace ombrix::media::camera

namespace ombrix::media::camera::testing {

// Forgets every device's state when made and again when it goes, so a test starts with, and
// leaves, cameras at their defaults whatever ran before. A filter bound earlier keeps the state it
// holds; filters bound later get new ones.
class DeviceStatesReset {
 public:
  DeviceStatesReset();
  ~DeviceStatesReset();
  DeviceStatesReset(const DeviceStatesReset&) = delete;
  DeviceStatesReset& operator=(const DeviceStatesReset&) = delete;
};

}  // namespace ombrix::media::camera::testing
