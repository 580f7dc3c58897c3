// PropertyBinding: the property state a camera filter answers with. Until the filter is bound to
// a device it is a detached NULL camera state of the filter's own at the defaults, so the
// property faces work before Load; Bind then swaps in the device's: a NULL camera's state
// (driver/device_states.h), shared with every filter of that device and kept after the filter
// goes, or a V4L2 camera's controls, whose values live in the camera. What was set while detached
// is dropped: the device's values are the ones the camera has.
//
// Lifetime: a member of the filter. Threads: any; one lock guards the pointer, held only to copy
// it, so a call on the state never runs under it.
#pragma once

#include <memory>
#include <mutex>
#include <utility>

#include "media/filters/camera/driver/camera_properties.h"
#include "media/filters/camera/property_target.h"

namespace ombrix::media::camera {

class PropertyBinding {
 public:
  PropertyBinding() : current_(PropertyTargetOf(std::make_shared<CameraProperties>())) {}

  // device must not be null.
  void Bind(std::shared_ptr<CameraPropertyTarget> device) {
    std::lock_guard guard(lock_);
    std::swap(current_, device);  // the old state goes with `device`, after the lock
  }
  // The state now in use; the caller's copy keeps it alive through a Bind.
  std::shared_ptr<CameraPropertyTarget> Current() const {
    std::lock_guard guard(lock_);
    return current_;
  }

 private:
  mutable std::mutex lock_;
  std::shared_ptr<CameraPropertyTarget> current_;  // guarded by lock_; never null
};

}  // namespace ombrix::media::camera
