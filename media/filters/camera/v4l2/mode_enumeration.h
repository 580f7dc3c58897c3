// Mode enumeration: every (format, size, interval) a camera streams in, read with
// VIDIOC_ENUM_FMT, VIDIOC_ENUM_FRAMESIZES and VIDIOC_ENUM_FRAMEINTERVALS, in the camera's own
// order. Discrete lists are taken as they are; stepwise and continuous ranges become the finite
// choices of range_choices.h. Formats other than YUYV and MJPG are listed as unsupported and get
// no modes. Sizes the frames cannot have (odd width, zero, beyond the converter's limit) and
// repeated entries are left out; a size whose intervals cannot be listed gets one nominal interval
// of 1/30 s. An MJPG mode's sizeImage is what VIDIOC_TRY_FMT says of its size, when it says.
// Reads the device only; thread-safe as the device handle is.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "media/filters/camera/v4l2/camera_mode.h"
#include "media/filters/camera/v4l2/device_handle.h"

namespace ombrix::media::v4l2 {

struct UnsupportedFormat {
  std::uint32_t pixelFormat = 0;
  std::string description;  // the driver's, e.g. "H.264"

  // "H264 (H.264): unsupported"
  std::string Describe() const;
};

struct CameraModes {
  std::vector<CameraMode> modes;
  std::vector<UnsupportedFormat> unsupported;
};

CameraModes EnumerateModes(const DeviceHandle& device);

// The first of modes (camera order) of that camera format and size with that frame interval
// (100-ns units; 0 takes the size's first), or null.
const CameraMode* FindMode(std::span<const CameraMode> modes, std::uint32_t pixelFormat, int width, int height,
                           REFERENCE_TIME frameInterval);

}  // namespace ombrix::media::v4l2
