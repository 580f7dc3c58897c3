// Converts pictures of one format and size into another format and size, picture after picture.
// Two back ends serve the pairs:
//   - libyuv (LibyuvConverter): YUY2, I420 and RGB24 among themselves at the same size, copies
//     of one format included (the encoder's YUY2 to I420, the preview at the video's own size).
//   - libswscale (SwsScaler): the same formats when the size changes, and MJPG, decoded with
//     TurboJPEG first, to any of them at any size.
// Both give BT.601 video-range YUV. Scaling is allowed in every direction.
//
// Made once for a pair of formats (a connection) and reused for every frame: the back end's
// state (the libswscale context or libyuv's row buffer), the JPEG decoder and its plane buffer
// are kept between calls.
// Lifetime: owned by its user. Threads: one thread at a time (normally a streaming thread).
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "media/filters/color_converter/convert_status.h"
#include "media/filters/color_converter/picture.h"
#include "media/filters/color_converter/picture_format.h"

namespace ombrix::media {

class JpegDecoder;
class LibyuvConverter;
class SwsScaler;

// True when a FrameConverter can be made for the pair: both sizes valid (IsValidPictureFormat)
// and a target other than MJPG.
bool CanConvert(const PictureFormat& from, const PictureFormat& to);

class FrameConverter {
 public:
  // Null when !CanConvert(from, to) or a library refuses the pair.
  static std::unique_ptr<FrameConverter> Create(const PictureFormat& from, const PictureFormat& to);
  ~FrameConverter();
  FrameConverter(const FrameConverter&) = delete;
  FrameConverter& operator=(const FrameConverter&) = delete;

  const PictureFormat& Source() const { return source_; }
  const PictureFormat& Target() const { return target_; }

  // Converts one picture given plane by plane. The caller vouches that each plane holds the rows
  // the format and stride imply; for MJPG, from.planes[0] and from.bytes are the JPEG.
  ConvertStatus Convert(const ConstPicture& from, const Picture& to);

  // Converts one picture between contiguous buffers in the unpadded layout (PlaneLayoutOf with
  // alignment 1); buffer lengths are checked, and longer buffers are fine.
  ConvertStatus Convert(std::span<const std::uint8_t> from, std::span<std::uint8_t> to);

 private:
  FrameConverter(const PictureFormat& from, const PictureFormat& to);

  ConvertStatus ConvertJpeg(const ConstPicture& from, const Picture& to);
  // The scaler for a source layout, made anew only when the layout differs from the last one.
  SwsScaler* ScalerFor(int sourceFormat, bool fullRange);

  PictureFormat source_;
  PictureFormat target_;
  std::unique_ptr<LibyuvConverter> sameSize_;  // raw pairs of one size; the scaler is unused then
  std::unique_ptr<SwsScaler> scaler_;
  std::unique_ptr<JpegDecoder> decoder_;  // MJPG sources only
};

}  // namespace ombrix::media
