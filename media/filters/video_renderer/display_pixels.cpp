/*
 * Picks the libyuv conversion that matches the picture's pixel format and writes 32-bit pixels to
 * the caller's buffer, without scaling.
 */
#include "media/filters/video_renderer/display_pixels.h"

#include <libyuv/convert_argb.h>

namespace ombrix::media {

bool ToDisplayPixels(const PictureFormat& format, const ConstPicture& from, std::uint32_t* to, int toStride) {
  // libyuv addresses the output in bytes, as toStride does, so a picture can be written into the
  // middle of a wider frame.
  auto* out = reinterpret_cast<std::uint8_t*>(to);
  const int w = format.width;
  const int h = format.height;
  switch (format.pixels) {
    case PixelFormat::Yuy2:
      return libyuv::YUY2ToARGB(from.planes[0], from.strides[0], out, toStride, w, h) == 0;
    case PixelFormat::I420:
      return libyuv::I420ToARGB(from.planes[0], from.strides[0], from.planes[1], from.strides[1], from.planes[2],
                                from.strides[2], out, toStride, w, h) == 0;
    case PixelFormat::Rgb24:  // R, G, B in memory: libyuv's RAW
      return libyuv::RAWToARGB(from.planes[0], from.strides[0], out, toStride, w, h) == 0;
    // Compressed data has no planes to convert, so it ends in the false below.
    case PixelFormat::Mjpg:
      break;
  }
  return false;
}

}  // namespace ombrix::media
