// PropertyBinding: the property state a camera filter answers with. Until the filter is bound to
// a device it is a detached state of the filter's own at the defaults, so the property faces work
// before Load; Bind then swaps in the device's state (driver/device_states.h), shared with every
// filter of that device and kept after the filter goes. What was set while detached is dropped:
// the device's values are the ones the camera has.
//
// Lifetime: a member of the filter. Threads: any; one lock guards the pointer, held only to copy
// it, so a call on the state never runs under it.
#pragma once

#include <memory>
#include <mutex>
#include <utility>

#include "media/filters/camera/driver/camera_properties.h"

namespace ombrix::media::camera {

class PropertyBinding {
 public:
  PropertyBinding() : current_(std::make_shared<CameraProperties>()) {}

  void Bind(std::shared_ptr<CameraProperties> device) {
    std::lock_guard guard(lock_);
    current_ = std::move(device);
  }
  // The state now in use; the caller's copy keeps it alive through a Bind.
  std::shared_ptr<CameraProperties> Current() const {
    std::lock_guard guard(lock_);
    return current_;
  }

 private:
  mutable std::mutex lock_;
  std::shared_ptr<CameraProperties> current_;  // guarded by lock_; never null
};

}  // namespace ombrix::media::camera
