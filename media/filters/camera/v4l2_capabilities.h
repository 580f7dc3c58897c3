// What a V4L2 camera's pins offer, made from the camera's modes (v4l2/mode_enumeration.h). Every
// mode delivers YUY2, so a YUYV and an MJPG mode of one size and rate are the same capability:
// it is offered once, where the camera lists it first, and streams in that first mode (the
// camera's order decides, as FindMode does). Preview and capture offer every distinct size and
// interval in the camera's order; the still pin one entry per size, at the size's first interval.
// Plain values and pure functions; thread-safe.
#pragma once

#include <span>
#include <vector>

#include "media/filters/camera/v4l2/camera_mode.h"
#include "media/filters/camera/video_capabilities.h"

namespace ombrix::media::camera {

struct V4l2Capabilities {
  std::vector<v4l2::CameraMode> modes;     // the camera's, in its order
  std::vector<VideoCapability> streaming;  // preview and capture
  std::vector<VideoCapability> still;

  std::span<const VideoCapability> ListFor(bool stillPin) const { return stillPin ? still : streaming; }
};

V4l2Capabilities CapabilitiesOfModes(std::vector<v4l2::CameraMode> modes);

// The mode that streams `format`: the first of its size and interval, else the first of its size
// (a still format names only a size). Null when no mode has the size.
const v4l2::CameraMode* ModeStreaming(const V4l2Capabilities& capabilities, const VideoCapability& format);

}  // namespace ombrix::media::camera
