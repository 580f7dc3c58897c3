// Views of a picture's bytes as the frame converter reads and writes them: a pointer and a
// stride per plane. Views borrow; the caller keeps the bytes alive and unchanged during a call.
// A negative stride walks the rows upwards, which is how a bottom-up DIB is read top to bottom.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "media/filters/color_converter/picture_format.h"

namespace ombrix::media {

struct ConstPicture {
  const std::uint8_t* planes[kMaxPlanes] = {};
  int strides[kMaxPlanes] = {};
  std::size_t bytes = 0;  // for MJPG the compressed size; unused for raw pictures
};

struct Picture {
  std::uint8_t* planes[kMaxPlanes] = {};
  int strides[kMaxPlanes] = {};
};

// The planes of layout inside buffer; empty when the buffer is shorter than layout.bytes.
std::optional<ConstPicture> ViewOf(std::span<const std::uint8_t> buffer, const PlaneLayout& layout);
std::optional<Picture> ViewOf(std::span<std::uint8_t> buffer, const PlaneLayout& layout);

// A compressed picture (MJPG) of buffer.size() bytes.
ConstPicture CompressedView(std::span<const std::uint8_t> buffer);

// The same planes seen with their last row first (bottom-up storage read top to bottom).
ConstPicture RowsReversed(const ConstPicture& picture, const PlaneLayout& layout);
Picture RowsReversed(const Picture& picture, const PlaneLayout& layout);

}  // namespace ombrix::media
