// Converting a raw picture (YUY2, I420, RGB24) at its own size into the display's pixel layout
// (ui::Frame: 32-bit words 0x..RRGGBB, which libyuv calls ARGB), in one pass through libyuv.
// BT.601 video range for YUV, as everywhere else in the media layer. Stateless.
#pragma once

#include <cstdint>

#include "media/filters/color_converter/picture.h"
#include "media/filters/color_converter/picture_format.h"

namespace ombrix::media {

// Writes format.width x format.height pixels at `to`, rows `toStride` bytes apart. False for MJPG
// or when libyuv refuses the picture.
bool ToDisplayPixels(const PictureFormat& format, const ConstPicture& from, std::uint32_t* to, int toStride);

}  // namespace ombrix::media
