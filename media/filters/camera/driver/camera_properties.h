// CameraProperties: the live property values of one NULL camera and the rules of GetRange, Get
// and Set shared by its IAMVideoProcAmp and IAMCameraControl faces.
//
// Every property starts at its default in manual mode. Set(p, v, 2) switches p to manual with v;
// Set(p, any, 1) switches it to automatic, where the camera picks the value (Get then reports
// that value with flags exactly 1). Results:
//   GetRange / Get / Set: S_OK; E_POINTER for a null out pointer (nothing written);
//   E_PROP_ID_UNSUPPORTED for an index the camera lacks (VideoProcAmp ColorEnable and Gain among
//   them). Set also: E_INVALIDARG for a manual value outside the range, for automatic mode on a
//   row without it, and for flags other than 1 or 2; the property is then unchanged.
//
// Lifetime: one per NULL camera device, shared by the store of device states and every filter
// bound to the device (device_states.h). Threads: any; one internal lock guards the values, held
// only for copying (Snapshot is what the streaming threads call per frame).
#pragma once

#include <array>
#include <mutex>

#include "media/filters/camera/driver/camera_settings.h"
#include "media/filters/camera/driver/property_table.h"

namespace ombrix::media::camera {

class CameraProperties {
 public:
  CameraProperties();

  HRESULT GetRange(PropertySet set, LONG index, LONG* min, LONG* max, LONG* step, LONG* defaultValue,
                   LONG* capsFlags) const;
  HRESULT Get(PropertySet set, LONG index, LONG* value, LONG* flags) const;
  HRESULT Set(PropertySet set, LONG index, LONG value, LONG flags);

  // The values the picture uses now, automatic ones resolved.
  CameraSettings Snapshot() const;

 private:
  CameraSettings ResolvedLocked() const;

  mutable std::mutex lock_;
  CameraSettings manual_;                               // the value of each row in manual mode
  std::array<bool, kCameraPropertyCount> automatic_{};  // true: the camera picks the value
};

}  // namespace ombrix::media::camera
