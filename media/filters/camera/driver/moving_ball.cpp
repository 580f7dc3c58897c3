/*
 * Computes the ball's place from the frame number alone and paints it, keeping no position between
 * frames.
 */
#include "media/filters/camera/driver/moving_ball.h"

#include <algorithm>

#include "media/filters/camera/driver/yuy2_painter.h"

namespace ombrix::media::camera {
namespace {

constexpr std::uint32_t kHalfPeriod = 60;  // frames to cross the picture once

struct BallPlace {
  int centreX;
  int centreY;
  int radius;
};

BallPlace BallPlaceFor(std::uint32_t sequence, int frameWidth, int frameHeight) {
  const int radius = std::max(frameHeight / 12, 2);
  const std::uint32_t phase = sequence % (2 * kHalfPeriod);
  // The second half of the period runs backwards: frame 30 gives 30, and frame 100 gives 120 - 100
  // = 20.
  const std::uint32_t along = phase < kHalfPeriod ? phase : 2 * kHalfPeriod - phase;
  // The centre stays one radius inside both edges. At 640x480 the radius is 40 and travel is 560,
  // so frame 30 puts the centre at 40 + 560 * 30 / 60 = 320. A frame narrower than the ball gives
  // travel 0, and the ball stands still.
  const int travel = std::max(frameWidth - 2 * radius, 0);
  return {radius + static_cast<int>(travel * along / kHalfPeriod), frameHeight * 3 / 10, radius};
}

}  // namespace

void DrawMovingBall(Yuy2View frame, std::uint32_t sequence) {
  const BallPlace place = BallPlaceFor(sequence, frame.width, frame.height);
  static const Yuv kOrange = YuvFromRgb(255, 140, 0);
  FillDisc(frame, place.centreX, place.centreY, place.radius, kOrange);
}

}  // namespace ombrix::media::camera
