// The moving element in front of the scene: an orange ball that crosses the frame and back every
// 120 frames, so consecutive frames always differ. Its place depends only on the frame's
// sequence number, so a frame can be made again exactly. Pure functions; thread-safe.
#pragma once

#include <cstdint>

#include "media/filters/camera/driver/yuy2_image.h"

namespace ombrix::media::camera {

void DrawMovingBall(Yuy2View frame, std::uint32_t sequence);

}  // namespace ombrix::media::camera
