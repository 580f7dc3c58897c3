/*
 * Keeps stream time across pauses. Run(1000) from stopped starts at 1000, Pause(1500) freezes 500,
 * and Run(2000) returns 1500, so Position(2100) is 600.
 */
#include "media/graph/stream_timeline.h"

#include <algorithm>

namespace ombrix::media {

void StreamTimeline::Pause(REFERENCE_TIME now) {
  frozen_ = Position(now);
  running_ = false;
}

REFERENCE_TIME StreamTimeline::Run(REFERENCE_TIME now) {
  // A repeated Run while running keeps the start time already handed out.
  if (!running_) start_ = now - frozen_;
  running_ = true;
  return start_;
}

void StreamTimeline::Stop() {
  running_ = false;
  frozen_ = 0;
}

REFERENCE_TIME StreamTimeline::Position(REFERENCE_TIME now) const {
  return running_ ? std::max<REFERENCE_TIME>(0, now - start_) : frozen_;
}

}  // namespace ombrix::media
