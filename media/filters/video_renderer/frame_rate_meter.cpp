/*
 * Keeps the times at which frames were shown, drops those that have left the window as new ones
 * arrive, and works out the rate from the intervals between the rest.
 */
#include "media/filters/video_renderer/frame_rate_meter.h"

#include <cmath>

namespace ombrix::media {

void FrameRateMeter::FrameShown(Clock::time_point at) {
  shown_.push_back(at);
  while (!shown_.empty() && shown_.front() <= at - window_) shown_.pop_front();
}

int FrameRateMeter::RateHundredths(Clock::time_point now) const {
  // A const reader cannot trim the deque, so times that expired since the last frame are skipped
  // here.
  auto first = shown_.begin();
  while (first != shown_.end() && *first <= now - window_) ++first;
  const auto frames = shown_.end() - first;
  if (frames < 2) return 0;
  const std::chrono::duration<double> span = shown_.back() - *first;
  if (span.count() <= 0) return 0;
  // Five frames spread over 0.16 s make four intervals: 4 * 100 / 0.16 = 2500, which is 25.00
  // frames per second.
  return static_cast<int>(std::lround(static_cast<double>(frames - 1) * 100.0 / span.count()));
}

}  // namespace ombrix::media
