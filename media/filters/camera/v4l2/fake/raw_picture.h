// RawPicture: the test picture (test_picture.h) of one size packed once in one uncompressed
// format (YUYV, UYVY, NV12, YU12, GREY), or the flat mid-grey fill of the formats that carry no
// picture (RGB3, Bayer, H264). It keeps the still parts and the block's colour packed, so
// painting a frame into a buffer that already holds another frame of this picture rewrites only
// the block's old and new rectangles: a camera makes its frames outside the program, so the fake
// should cost it as little as it can.
//
// Lifetime: a value made for one format and size; Paint reads only. Threads: Paint from any thread
// once made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "media/filters/camera/v4l2/fake/test_picture.h"

namespace ombrix::media::v4l2::fake {

class RawPicture {
 public:
  // fourcc: an uncompressed format pixel_formats.h knows, or one without a picture.
  RawPicture(uint32_t fourcc, uint32_t width, uint32_t height);

  uint32_t Fourcc() const { return fourcc_; }
  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }
  // A frame's bytes (VIDIOC_G_FMT's sizeimage).
  size_t Size() const { return stillParts_.size(); }

  // Writes frame `frame` into `out` (Size() bytes). `held` is the frame `out` holds now when it
  // holds one of this picture untouched since, else empty (then the whole frame is written).
  void Paint(uint64_t frame, std::optional<uint64_t> held, uint8_t* out) const;

 private:
  // One plane of the packed frame: where it starts, its bytes per row, the bytes of a pair of
  // pixels, and which picture rows it carries (every one, or every other for 4:2:0 chroma).
  struct Plane {
    size_t offset;
    size_t stride;
    uint32_t bytesPerPair;
    uint32_t rowStep;
    uint32_t rows;
  };

  void CopyRect(const std::vector<uint8_t>& from, const PictureRect& rect, uint8_t* out) const;

  uint32_t fourcc_;
  uint32_t width_;
  uint32_t height_;
  std::vector<Plane> planes_;  // empty for a format without a picture: nothing moves
  std::vector<uint8_t> stillParts_;
  std::vector<uint8_t> blockColour_;
};

}  // namespace ombrix::media::v4l2::fake
