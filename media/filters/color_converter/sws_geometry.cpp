/*
 * Works out the row sizes and chroma step of a libswscale format from libavutil's descriptor, then
 * uses them to move picture views down by whole rows. Row numbers are always given in picture
 * rows; chroma planes scale them down here, so callers need not know the subsampling.
 */
#include "media/filters/color_converter/sws_geometry.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <cstddef>

namespace ombrix::media {
namespace {

template <class View>
View Moved(View view, const SwsGeometry& geometry, int row) {
  for (int i = 0; i < geometry.planes; ++i) {
    // With chromaShift 1, picture row 6 is chroma row 3. An odd row would round down and leave
    // chroma half a step behind luma.
    const int planeRow = geometry.chromaPlanes[i] ? row >> geometry.chromaShift : row;
    view.planes[i] += static_cast<std::ptrdiff_t>(view.strides[i]) * planeRow;
  }
  return view;
}

}  // namespace

SwsGeometry SwsGeometry::Of(AVPixelFormat format, int width, int height) {
  SwsGeometry geometry;
  int lines[4] = {};
  // A refused format or width returns the empty geometry, with 0 planes and height 0.
  if (av_image_fill_linesizes(lines, format, width) < 0) return geometry;
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
  const bool planar = (descriptor->flags & AV_PIX_FMT_FLAG_PLANAR) != 0;
  geometry.planes = av_pix_fmt_count_planes(format);
  geometry.height = height;
  geometry.chromaShift = planar && geometry.planes > 1 ? descriptor->log2_chroma_h : 0;
  for (int i = 0; i < geometry.planes && i < kMaxPlanes; ++i) {
    geometry.rowBytes[i] = lines[i];
    geometry.chromaPlanes[i] = planar && (i == 1 || i == 2);
  }
  return geometry;
}

int SwsGeometry::PlaneRows(int plane, int pictureRows) const {
  if (!chromaPlanes[plane]) return pictureRows;
  return (pictureRows + (1 << chromaShift) - 1) >> chromaShift;
}

ConstPicture RowsFrom(const ConstPicture& picture, const SwsGeometry& geometry, int row) {
  return Moved(picture, geometry, row);
}

Picture RowsFrom(const Picture& picture, const SwsGeometry& geometry, int row) { return Moved(picture, geometry, row); }

}  // namespace ombrix::media
