// CameraMode: one way a V4L2 camera can stream, as the capture filter offers it: a camera format
// (YUYV or MJPG), a size and a frame interval. Whatever the camera sends, the frames handed on are
// YUY2 of that size (MJPG is decoded), so every mode is a YUY2 media type; the camera format
// stays in the mode for the label and for stills that keep the camera's own JPEG.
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
  v4l2_fract interval{};          // seconds per frame, as the camera states it
  REFERENCE_TIME frameInterval = 0;  // the same in 100-ns units (AvgTimePerFrame)
  std::string label;              // "640x480 YUYV @ 30", "1280x720 MJPG @ 7.5"

  friend bool operator==(const CameraMode&, const CameraMode&);
};

// A mode for the parts, with frameInterval and label filled in.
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
