// Fake V4L2 cameras for the tests, made from description texts (the format is in
// media/filters/camera/v4l2/fake/description_parser.h). Cameras become /dev/video0, /dev/video1...
// in the order given (a camera with a metadata node takes two numbers). Manual pacing (the
// default here) makes frames only when a test asks, so counts are exact.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "media/filters/camera/v4l2/fake/description_parser.h"
#include "media/filters/camera/v4l2/fake/fake_device_io.h"

namespace ombrix::media::v4l2::testing {

using fake::FakeDeviceIo;
using fake::FramePacing;

inline std::unique_ptr<FakeDeviceIo> MakeFakeCameras(const std::vector<std::string>& descriptions,
                                                     FramePacing pacing = FramePacing::Manual) {
  std::vector<fake::CameraDescription> cameras;
  for (std::size_t i = 0; i < descriptions.size(); ++i) {
    fake::ParsedDescription parsed = fake::ParseCameraDescription(descriptions[i], "camera" + std::to_string(i));
    if (!parsed.camera) {
      ADD_FAILURE() << parsed.error;
      continue;
    }
    cameras.push_back(std::move(*parsed.camera));
  }
  return std::make_unique<FakeDeviceIo>(std::move(cameras), fake::FakeOptions{pacing});
}

// A webcam as the notes on UVC cameras describe one: YUYV limited by USB bandwidth at large
// sizes, MJPG at full rate, an H.264 stream the program cannot take, and a metadata node.
inline const char kWebcam[] = R"(
card USB Camera: USB Camera
bus-info usb-0000:00:14.0-1
metadata-node
format YUYV
size 640x480 interval 1/30 1/15
size 320x240 interval 1/30
size 1280x720 interval 1/10 2/15
format H264
size 1920x1080 interval 1/30
format MJPG
size 1280x720 interval 1/30
size 1920x1080 interval 1/30
size 640x480 interval 1/60 1/30
)";

}  // namespace ombrix::media::v4l2::testing
