// FrameChoices: how a fake camera answers VIDIOC_ENUM_FRAMESIZES and VIDIOC_ENUM_FRAMEINTERVALS,
// and which supported size and interval it takes for a request, as uvcvideo does: the nearest
// size for VIDIOC_S_FMT / VIDIOC_TRY_FMT and the nearest interval for VIDIOC_S_PARM. Pure
// functions of a checked description (camera_description.h).
#pragma once

#include <linux/videodev2.h>

#include <cstdint>

#include "media/filters/camera/v4l2/fake/camera_description.h"

namespace ombrix::media::v4l2::fake {

struct FrameSize {
  uint32_t width = 0;
  uint32_t height = 0;
  friend bool operator==(const FrameSize&, const FrameSize&) = default;
};

// The size choice that holds exactly this size (a discrete size, or a size on a range's grid),
// or null when the format has no such size.
const SizeChoice* SizeChoiceFor(const FormatDescription& format, FrameSize size);
// The size a format starts at: its first discrete size, or the largest of its range.
FrameSize DefaultSize(const FormatDescription& format);
// The supported size nearest to `requested`. Among discrete sizes, the one leaving the least area
// outside the overlap of the two rectangles (the first on a tie); in a range, the request clamped
// to the range and rounded to its step (a continuous range keeps widths even, and heights too for
// 4:2:0 formats).
FrameSize NearestSize(const FormatDescription& format, FrameSize requested);

// The interval a size starts at: its first discrete interval, or the range's shortest.
v4l2_fract DefaultInterval(const IntervalChoice& intervals);
// The supported interval nearest to `requested` in seconds (the first on a tie); a request with a
// zero numerator or denominator gets the default, as the V4L2 API asks.
v4l2_fract NearestInterval(const IntervalChoice& intervals, v4l2_fract requested);
int64_t IntervalNanoseconds(v4l2_fract interval);

// VIDIOC_ENUM_FRAMESIZES and VIDIOC_ENUM_FRAMEINTERVALS for a format the request named: 0 with
// the entry filled in, or EINVAL past the last entry (or, for intervals, for a size the format
// lacks).
int EnumerateFrameSize(const FormatDescription& format, v4l2_frmsizeenum* entry);
int EnumerateFrameInterval(const FormatDescription& format, v4l2_frmivalenum* entry);

}  // namespace ombrix::media::v4l2::fake
