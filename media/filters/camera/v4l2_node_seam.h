// The seam the video capture filter opens V4L2 nodes through: the process's (v4l2::CameraDeviceIo:
// the host's nodes, or the fake cameras OMBRIX_V4L2_FAKE describes) unless a test has put another
// in place, such as a fake set whose frames it paces itself.
// Any thread; an override is made and dropped by a test while no filter is loading.
#pragma once

#include "media/filters/camera/v4l2/device_io.h"

namespace ombrix::media::camera {

v4l2::DeviceIo& FilterDeviceIo();

}  // namespace ombrix::media::camera

namespace ombrix::media::camera::testing {

// Filters loaded while it lives open their nodes through io, which must outlive every camera
// opened through it; the seam before it comes back when it goes.
class FilterDeviceIoOverride {
 public:
  explicit FilterDeviceIoOverride(v4l2::DeviceIo& io);
  ~FilterDeviceIoOverride();
  FilterDeviceIoOverride(const FilterDeviceIoOverride&) = delete;
  FilterDeviceIoOverride& operator=(const FilterDeviceIoOverride&) = delete;

 private:
  v4l2::DeviceIo* saved_;
};

}  // namespace ombrix::media::camera::testing
