// What a V4L2 camera's pins offer, made from the camera's modes (v4l2/mode_enumeration.h): each
// mode is its own capability, in the camera's order, in the camera's format: a YUYV mode as YUY2,
// an MJPG mode as MJPG (its largest frame the driver's sizeimage), so the first capability is the
// camera's first mode. Preview and capture offer every mode; the still pin one entry per format
// and size, at that size's first interval.
// Plain values and pure functions; thread-safe.
#pragma once

#include <span>
#include <vector>

#include "media/filters/camera/v4l2/camera_mode.h"
#include "media/filters/camera/v4l2/format_negotiation.h"
#include "media/filters/camera/video_capabilities.h"

namespace ombrix::media::camera {

struct V4l2Capabilities {
  std::vector<v4l2::CameraMode> modes;     // the camera's, in its order
  std::vector<VideoCapability> streaming;  // preview and capture
  std::vector<VideoCapability> still;

  std::span<const VideoCapability> ListFor(bool stillPin) const { return stillPin ? still : streaming; }
};

V4l2Capabilities CapabilitiesOfModes(std::vector<v4l2::CameraMode> modes);

// The capability a mode is offered as.
VideoCapability CapabilityOfMode(const v4l2::CameraMode& mode);
// The capability of what the driver set when asked for `asked` (a nearest size, its own rate and
// largest frame).
VideoCapability CapabilityOfNegotiated(const v4l2::NegotiatedFormat& set, const VideoCapability& asked);

// The mode that streams `format`: the first of its coding, size and interval, else the first of its
// coding and size (a still format names only a size). Null when no mode has them.
const v4l2::CameraMode* ModeStreaming(const V4l2Capabilities& capabilities, const VideoCapability& format);

}  // namespace ombrix::media::camera
