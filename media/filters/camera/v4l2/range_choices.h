// Finite choices out of the ranges a camera may report instead of lists: for a stepwise or
// continuous frame size, its largest size and the common webcam sizes that lie on its steps; for
// a stepwise or continuous frame interval, the standard rates (30, 25, 20, 15, 10, 5 frames a
// second) that lie on its steps, or its fastest interval when none does.
// Sizes with an odd width are left out: YUY2 pairs pixels.
// Pure functions; thread-safe.
#pragma once

#include <linux/videodev2.h>

#include <vector>

namespace ombrix::media::v4l2 {

struct FrameSize {
  int width;
  int height;

  friend bool operator==(const FrameSize&, const FrameSize&) = default;
};

// The largest size first, then the common sizes that fit, largest first; no size twice. A
// continuous range takes every size between its bounds (its steps are not read). Empty for a
// stepwise range with a zero step, or min > max.
std::vector<FrameSize> SizesOfRange(v4l2_frmsize_stepwise range, bool continuous);

// The fitting standard rates, fastest first (intervals shortest first). A continuous range, or
// one whose step has a zero part, takes every interval between its bounds. Empty for bounds with
// a zero part, or min > max.
std::vector<v4l2_fract> IntervalsOfRange(const v4l2_frmival_stepwise& range, bool continuous);

}  // namespace ombrix::media::v4l2
