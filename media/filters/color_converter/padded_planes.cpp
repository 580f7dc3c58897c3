/*
 * Keeps picture rows in a private buffer with spare bytes after each row, and copies pictures in
 * and out of it. The constructor fixes strides and plane positions for a given number of rows, so
 * later copies must not ask for more.
 */
#include "media/filters/color_converter/padded_planes.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <cstddef>

namespace ombrix::media {

PaddedPlanes::PaddedPlanes(const SwsGeometry& geometry, int rows) : geometry_(geometry) {
  std::size_t offsets[kMaxPlanes] = {};
  std::size_t total = 0;
  for (int i = 0; i < geometry.planes; ++i) {
    // Adds at least 64 spare bytes and rounds up to a multiple of 64: 640 row bytes give a stride
    // of 704, 641 give 768.
    view_.strides[i] = (geometry.rowBytes[i] + 2 * kSwsRowSlack - 1) / kSwsRowSlack * kSwsRowSlack;
    offsets[i] = total;
    total += static_cast<std::size_t>(view_.strides[i]) * geometry.PlaneRows(i, rows);
  }
  bytes_.resize(total + kSwsRowSlack);
  for (int i = 0; i < geometry.planes; ++i) view_.planes[i] = bytes_.data() + offsets[i];
}

// The view returned points into this object's buffer, the same memory Writable gives, so the next
// CopyIn overwrites it.
ConstPicture PaddedPlanes::CopyIn(const ConstPicture& from, int rows) {
  ConstPicture copy;
  for (int i = 0; i < geometry_.planes; ++i) {
    av_image_copy_plane(view_.planes[i], view_.strides[i], from.planes[i], from.strides[i], geometry_.rowBytes[i],
                        geometry_.PlaneRows(i, rows));
    copy.planes[i] = view_.planes[i];
    copy.strides[i] = view_.strides[i];
  }
  return copy;
}

Picture PaddedPlanes::Writable() { return view_; }

void PaddedPlanes::CopyOut(const Picture& to, int rows) const {
  for (int i = 0; i < geometry_.planes; ++i) {
    // Only rowBytes of each row are copied, so whatever was written into the spare bytes stays out
    // of the target.
    av_image_copy_plane(to.planes[i], to.strides[i], view_.planes[i], view_.strides[i], geometry_.rowBytes[i],
                        geometry_.PlaneRows(i, rows));
  }
}

}  // namespace ombrix::media
