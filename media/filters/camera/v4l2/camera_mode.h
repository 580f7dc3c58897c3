// CameraMode: one way a V4L2 camera can stream, as the capture filter offers it: a camera format
// (YUYV or MJPG), a size, a frame interval and the largest frame the driver says it sends. A YUYV
// mode is offered as YUY2, an MJPG mode as MJPG: its frames are the camera's own JPEGs.
// Plain values and pure functions; thread-safe.
#pragma once

#include <linux/videodev2.h>

#include <cstdint>
#include <string>

#include "platform/win/types.h"

namespace ombrix::media::v4l2 {

struct CameraMode {
  std::uint32_t pixelFormat = 0;  // V4L2_PIX_FMT_YUYV or V4L2_PIX_FMT_MJPEG
  int width = 0;
  int height = 0;
  v4l2_fract interval{};             // seconds per frame, as the camera states it
  REFERENCE_TIME frameInterval = 0;  // the same in 100-ns units (AvgTimePerFrame)
  std::string label;                 // "640x480 YUYV @ 30", "1280x720 MJPG @ 7.5"
  std::uint32_t sizeImage = 0;       // the driver's largest frame of this format and size, in bytes

  friend bool operator==(const CameraMode&, const CameraMode&);
};

// A mode for the parts, with frameInterval and label filled in, and sizeImage the bytes of an
// uncompressed 4:2:2 frame (what UVC drivers state for MJPG too) until the driver says otherwise.
CameraMode MakeMode(std::uint32_t pixelFormat, int width, int height, v4l2_fract interval);

// The interval in 100-ns units, rounded to the nearest; 0 for an interval with a zero part.
REFERENCE_TIME FrameIntervalOf(v4l2_fract interval);

// Frames a second as the label shows them: a whole number when whole, else up to two decimals
// ("30", "7.5", "29.97"); "?" for an interval with a zero part.
std::string FramesPerSecondText(v4l2_fract interval);

// The four characters of a V4L2 pixel format ("YUYV", "MJPG"); a character that cannot print
// shows as '?', trailing spaces are dropped.
std::string FourCcText(std::uint32_t pixelFormat);

// True for the camera formats the frames can be made from.
bool IsSupportedPixelFormat(std::uint32_t pixelFormat);

}  // namespace ombrix::media::v4l2
