// Mode enumeration: every (format, size, interval) a camera streams in, read with
// VIDIOC_ENUM_FMT, VIDIOC_ENUM_FRAMESIZES and VIDIOC_ENUM_FRAMEINTERVALS, in the camera's own
// order. Discrete lists are taken as they are; stepwise and continuous ranges become the finite
// choices of range_choices.h. Formats other than YUYV and MJPG are listed as unsupported and get
// no modes. Sizes the frames cannot have (odd width, zero, beyond the converter's limit) and
// repeated entries are left out; a size whose intervals cannot be listed gets one nominal interval
// of 1/30 s.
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

// The first of modes (camera order) with that size and frame interval (100-ns units; 0 takes the
// size's first), or null. YUYV and MJPG modes of one size and rate give the same frames; the
// camera's order decides between them.
const CameraMode* FindMode(std::span<const CameraMode> modes, int width, int height, REFERENCE_TIME frameInterval);

}  // namespace ombrix::media::v4l2
