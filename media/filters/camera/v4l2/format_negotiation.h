// Format negotiation: asks the camera for a mode with VIDIOC_S_FMT and VIDIOC_S_PARM and reports
// what the driver really set, which may be a nearest size or another rate: the caller streams
// with what comes back, never with what it asked for.
// Changes the device's format; call while it is not streaming. Thread-safe as the handle is.
#pragma once

#include <cstdint>

#include "media/filters/camera/v4l2/camera_mode.h"
#include "media/filters/camera/v4l2/device_handle.h"
#include "platform/win/types.h"

namespace ombrix::media::v4l2 {

struct NegotiatedFormat {
  std::uint32_t pixelFormat = 0;  // as set: the requested one (another one fails negotiation)
  int width = 0;                  // as set
  int height = 0;
  std::uint32_t bytesPerLine = 0;  // of a YUYV buffer row (at least 2 * width); 0 for MJPG
  std::uint32_t sizeImage = 0;     // the largest frame the driver may send
  v4l2_fract interval{};           // as set, or the requested one when the driver keeps no rate
  REFERENCE_TIME frameInterval = 0;
  bool intervalFromDriver = false;  // false: S_PARM was refused and interval is the request
};

// S_OK with *out filled. E_POINTER; E_INVALIDARG for a mode of an unsupported format or an odd,
// zero or too large size; VFW_E_INVALIDMEDIATYPE when the driver substitutes another pixel
// format or a size the frames cannot have; ResultOfErrno of a failed S_FMT (EBUSY while another
// program streams). A refused S_PARM is not a failure (see intervalFromDriver).
HRESULT NegotiateFormat(const DeviceHandle& device, const CameraMode& request, NegotiatedFormat* out);

}  // namespace ombrix::media::v4l2
