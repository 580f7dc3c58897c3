// The planes of a libswscale pixel layout at one size: bytes per row, rows, and the vertical
// chroma step that slices must keep to. Plain values: any thread.
#pragma once

extern "C" {
#include <libavutil/pixfmt.h>
}

#include "media/filters/color_converter/picture.h"

namespace ombrix::media {

struct SwsGeometry {
  int planes = 0;
  int rowBytes[kMaxPlanes] = {};
  int height = 0;
  int chromaShift = 0;  // chroma planes have height >> chromaShift rows, rounded up
  bool chromaPlanes[kMaxPlanes] = {};

  static SwsGeometry Of(AVPixelFormat format, int width, int height);

  // Rows of plane `plane` in picture rows [0, pictureRows), rounded up for chroma.
  int PlaneRows(int plane, int pictureRows) const;
  // The picture row a slice may start on at or below `row`.
  int SliceStartAtOrBelow(int row) const { return row >> chromaShift << chromaShift; }
};

// A view moved down to picture row `row` (a multiple of the chroma step).
ConstPicture RowsFrom(const ConstPicture& picture, const SwsGeometry& geometry, int row);
Picture RowsFrom(const Picture& picture, const SwsGeometry& geometry, int row);

}  // namespace ombrix::media
