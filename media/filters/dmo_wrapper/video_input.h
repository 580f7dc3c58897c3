// The raw video the encoder takes, read from a connection's media type: YUY2 or I420 in a
// VIDEOINFOHEADER, of a size and frame interval the WMV2 encoder can open with, and even in both
// directions (the conversion to the encoder's I420 picture needs that).
// Pure function: any thread.
#pragma once

#include <optional>

#include "media/base/media_types.h"
#include "media/filters/color_converter/picture_format.h"

namespace ombrix::media {

// Used when a type does not say its frame interval.
constexpr REFERENCE_TIME kDefaultFrameInterval = 333333;

struct VideoInput {
  PictureFormat picture;           // Yuy2 or I420; the height is positive (these are top-down)
  REFERENCE_TIME frameInterval;    // 100-ns units
  const VIDEOINFOHEADER* format;   // the type's own block, borrowed for as long as the type lives
};

// Empty for another major type, subtype or format type, a format block shorter than a
// VIDEOINFOHEADER, or a size the encoder or the conversion refuses (an odd width or height).
std::optional<VideoInput> VideoInputOf(const AM_MEDIA_TYPE& mt);

}  // namespace ombrix::media
