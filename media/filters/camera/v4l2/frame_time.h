// Frame times: when a frame was captured, on CLOCK_MONOTONIC in 100-ns units (the base of the
// graph's system clock), and its stream time once the graph runs.
// Pure functions (MonotonicNow reads the clock); thread-safe.
#pragma once

#include <linux/videodev2.h>

#include "platform/win/types.h"

namespace ombrix::media::v4l2 {

// CLOCK_MONOTONIC now, in 100-ns units.
REFERENCE_TIME MonotonicNow();

// The capture time of a dequeued buffer: its timestamp when the driver stamps buffers on
// CLOCK_MONOTONIC (V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC) and gave one, else dequeuedAt (the
// monotonic time the buffer was taken, the best that is known then).
REFERENCE_TIME CaptureTimeOf(const v4l2_buffer& buffer, REFERENCE_TIME dequeuedAt);

// The stream time of a frame captured at captureTime (monotonic, 100 ns) in a graph whose clock
// read graphStart (on the same monotonic base) when the graph started running: the difference,
// negative for a frame captured before the start.
constexpr REFERENCE_TIME StreamTimeOf(REFERENCE_TIME captureTime, REFERENCE_TIME graphStart) {
  return captureTime - graphStart;
}

}  // namespace ombrix::media::v4l2
