// CameraPropertyTarget: where the capture filter's IAMVideoProcAmp and IAMCameraControl calls
// end up: a NULL camera's property state (driver/camera_properties.h) or a V4L2 camera's
// controls (v4l2/camera_controls.h). Both answer with the interfaces' results, so the faces only
// forward. PropertyTargetOf wraps any object with the three methods, shared: the wrapper keeps
// it alive.
// Threads: as the wrapped object (both kinds lock inside).
#pragma once

#include <memory>
#include <utility>

#include "media/filters/camera/driver/property_table.h"

namespace ombrix::media::camera {

class CameraPropertyTarget {
 public:
  virtual ~CameraPropertyTarget() = default;
  virtual HRESULT GetRange(PropertySet set, LONG index, LONG* min, LONG* max, LONG* step, LONG* defaultValue,
                           LONG* capsFlags) const = 0;
  virtual HRESULT Get(PropertySet set, LONG index, LONG* value, LONG* flags) const = 0;
  virtual HRESULT Set(PropertySet set, LONG index, LONG value, LONG flags) = 0;
};

template <class Target>
class SharedPropertyTarget final : public CameraPropertyTarget {
 public:
  explicit SharedPropertyTarget(std::shared_ptr<Target> target) : target_(std::move(target)) {}

  HRESULT GetRange(PropertySet set, LONG index, LONG* min, LONG* max, LONG* step, LONG* defaultValue,
                   LONG* capsFlags) const override {
    return target_->GetRange(set, index, min, max, step, defaultValue, capsFlags);
  }
  HRESULT Get(PropertySet set, LONG index, LONG* value, LONG* flags) const override {
    return target_->Get(set, index, value, flags);
  }
  HRESULT Set(PropertySet set, LONG index, LONG value, LONG flags) override {
    return target_->Set(set, index, value, flags);
  }

 private:
  const std::shared_ptr<Target> target_;  // never null
};

// target must not be null.
template <class Target>
std::shared_ptr<CameraPropertyTarget> PropertyTargetOf(std::shared_ptr<Target> target) {
  return std::make_shared<SharedPropertyTarget<Target>>(std::move(target));
}

}  // namespace ombrix::media::camera
