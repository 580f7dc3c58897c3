/*
 * Chooses the DeviceIo for camera nodes: the override's if one is set, else the process's own.
 */
#include "media/filters/camera/v4l2_node_seam.h"

#include <atomic>

namespace ombrix::media::camera {
namespace {

std::atomic<v4l2::DeviceIo*> gOverride{nullptr};

}  // namespace

v4l2::DeviceIo& FilterDeviceIo() {
  v4l2::DeviceIo* io = gOverride.load();
  return io ? *io : v4l2::CameraDeviceIo();
}

}  // namespace ombrix::media::camera

namespace ombrix::media::camera::testing {

FilterDeviceIoOverride::FilterDeviceIoOverride(v4l2::DeviceIo& io) : saved_(gOverride.exchange(&io)) {}

// Puts back what the constructor's exchange returned, so nested overrides must end in reverse
// order.
FilterDeviceIoOverride::~FilterDeviceIoOverride() { gOverride.store(saved_); }

}  // namespace ombrix::media::camera::testing
