/*
 * Turns a connection's media type into the picture the sink has to encode, or into nothing when
 * the type is refused. The subtype picks a row of the table below, which gives coding, layout and
 * row order; the VIDEOINFOHEADER gives the size, and the sign of its height matters only for rows
 * that may be bottom-up.
 */
#include "media/filters/still_sink/still_picture_format.h"

#include <cstdlib>
#include <cstring>

namespace ombrix::media::still {
namespace {

enum class RowOrder { AlwaysTopDown, BottomUpWhenPositive };

struct SubtypeRow {
  const GUID* subtype;
  StillCoding coding;
  RawLayout layout;
  RowOrder rowOrder;
};

constexpr SubtypeRow kSubtypes[] = {
    {&MEDIASUBTYPE_YUY2, StillCoding::Raw, RawLayout::Yuy2, RowOrder::AlwaysTopDown},
    {&MEDIASUBTYPE_I420, StillCoding::Raw, RawLayout::I420, RowOrder::AlwaysTopDown},
    {&MEDIASUBTYPE_RGB24, StillCoding::Raw, RawLayout::Bgr24, RowOrder::BottomUpWhenPositive},
    // Decoded to YUY2 when it cannot be written as it is, so its size follows YUY2's rules.
    {&MEDIASUBTYPE_MJPG, StillCoding::Jpeg, RawLayout::Yuy2, RowOrder::AlwaysTopDown},
};

const SubtypeRow* RowOf(const GUID& subtype) {
  for (const SubtypeRow& row : kSubtypes)
    if (*row.subtype == subtype) return &row;
  return nullptr;
}

}  // namespace

std::optional<StillPictureFormat> StillPictureFormatOf(const AM_MEDIA_TYPE& mt) {
  if (mt.majortype != MEDIATYPE_Video || mt.formattype != FORMAT_VideoInfo || !mt.pbFormat ||
      mt.cbFormat < sizeof(VIDEOINFOHEADER))
    return std::nullopt;
  const SubtypeRow* row = RowOf(mt.subtype);
  if (!row) return std::nullopt;
  VIDEOINFOHEADER info;
  std::memcpy(&info, mt.pbFormat, sizeof(info));  // the block need not be aligned
  const LONG width = info.bmiHeader.biWidth;
  const LONG height = info.bmiHeader.biHeight;
  // Tested before std::abs below: INT32_MIN has no positive counterpart in 32 bits.
  if (height == 0 || height == INT32_MIN) return std::nullopt;
  // RGB24 with biHeight 480 gives height 480, bottom-up; with -480 the same height, top-down. YUY2
  // is top-down for both.
  StillPictureFormat format{row->coding, row->layout, width, std::abs(height),
                            row->rowOrder == RowOrder::BottomUpWhenPositive && height > 0};
  // The width is unchecked until here; a size for which RawPictureBytes gives 0 is refused.
  if (RawPictureBytes(format.layout, format.width, format.height) == 0) return std::nullopt;
  return format;
}

}  // namespace ombrix::media::still
