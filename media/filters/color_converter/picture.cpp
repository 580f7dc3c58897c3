/*
 * Builds plane-by-plane views over contiguous buffers and flips views upside down. Nothing is
 * copied or owned: the views hold pointers and strides into the caller's buffer, which must
 * outlive them.
 */
#include "media/filters/color_converter/picture.h"

namespace ombrix::media {
namespace {

template <class View, class Byte>
std::optional<View> ViewOfBuffer(std::span<Byte> buffer, const PlaneLayout& layout) {
  // A longer buffer is fine; a shorter one gives no view, so no plane reaches past its end.
  if (buffer.size() < layout.bytes) return std::nullopt;
  View view;
  for (int i = 0; i < layout.planes; ++i) {
    view.planes[i] = buffer.data() + layout.offsets[i];
    view.strides[i] = layout.strides[i];
  }
  return view;
}

// Moves each plane to its last row and negates the stride. With 3 rows of stride 8 the pointer
// advances 16 bytes and the stride becomes -8, so row 2 is the buffer's first.
template <class View>
View Reversed(View view, const PlaneLayout& layout) {
  for (int i = 0; i < layout.planes; ++i) {
    view.planes[i] += static_cast<std::ptrdiff_t>(view.strides[i]) * (layout.rows[i] - 1);
    view.strides[i] = -view.strides[i];
  }
  return view;
}

}  // namespace

std::optional<ConstPicture> ViewOf(std::span<const std::uint8_t> buffer, const PlaneLayout& layout) {
  auto view = ViewOfBuffer<ConstPicture>(buffer, layout);
  if (view) view->bytes = layout.bytes;
  return view;
}

std::optional<Picture> ViewOf(std::span<std::uint8_t> buffer, const PlaneLayout& layout) {
  return ViewOfBuffer<Picture>(buffer, layout);
}

// Only the first plane and the byte count are set, as compressed data has no rows.
ConstPicture CompressedView(std::span<const std::uint8_t> buffer) {
  ConstPicture view;
  view.planes[0] = buffer.data();
  view.bytes = buffer.size();
  return view;
}

ConstPicture RowsReversed(const ConstPicture& picture, const PlaneLayout& layout) { return Reversed(picture, layout); }
Picture RowsReversed(const Picture& picture, const PlaneLayout& layout) { return Reversed(picture, layout); }

}  // namespace ombrix::media
