// Converts pictures between the raw formats (YUY2, I420, RGB24) at one size through libyuv, and
// copies a picture of one format row by row; many times faster than libswscale for these.
//
// The YUV side is BT.601 video range, as on the libswscale path for raw pictures: libyuv's plain
// functions (not its J, H or U variants) use it. Colours agree with libswscale's within a few
// levels; only chroma across rows is filtered differently (I420 to YUY2 repeats each chroma row,
// RGB24 to I420 averages boxes of two rows, where libswscale blends more rows), which shows at
// sharp chroma edges only.
//
// libyuv names packed RGB by the order within a little-endian word: our RGB24 (R, G, B in memory)
// is its "RAW", and its "ARGB" is B, G, R, A in memory. Pairs libyuv has no direct function for
// go through ARGB a few rows at a time, in a buffer kept from one picture to the next. libyuv
// reads and writes only inside the rows it is given, so the caller's pictures are used in place,
// whatever their strides (negative ones too).
//
// Lifetime: owned by a FrameConverter. Threads: one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "media/filters/color_converter/picture.h"
#include "media/filters/color_converter/picture_format.h"

namespace ombrix::media {

struct LibyuvRoute;  // one row of the table of pairs

class LibyuvConverter {
 public:
  // True when both formats are valid (IsValidPictureFormat), raw and of the same size.
  static bool Serves(const PictureFormat& from, const PictureFormat& to);
  // Null when !Serves(from, to).
  static std::unique_ptr<LibyuvConverter> Create(const PictureFormat& from, const PictureFormat& to);
  LibyuvConverter(const LibyuvConverter&) = delete;
  LibyuvConverter& operator=(const LibyuvConverter&) = delete;

  // Converts a whole picture; false when libyuv refuses it.
  bool Convert(const ConstPicture& from, const Picture& to);

 private:
  LibyuvConverter(const LibyuvRoute& route, const PictureFormat& source);

  const LibyuvRoute& route_;
  PictureFormat source_;  // the target has its size
  std::vector<std::uint8_t> argbRows_;  // empty unless the route goes through ARGB
};

}  // namespace ombrix::media
