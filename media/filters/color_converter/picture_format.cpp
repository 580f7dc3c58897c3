/*
 * Keeps the geometry of each pixel layout in one table, and answers every question about a format
 * from its row. The size check reads the row's width and height multiples. The plane layout runs
 * that check first, then walks the row's plane shapes, adding up offsets as it goes. A new format
 * therefore needs a row here before anything else works for it.
 */
#include "media/filters/color_converter/picture_format.h"

#include <array>
#include <bit>

namespace ombrix::media {
namespace {

struct PlaneShape {
  int bytesPerPixel;
  int widthShift;   // the plane is width >> shift wide, rounded up
  int heightShift;
};

struct PixelFormatInfo {
  PixelFormat format;
  std::string_view name;
  int planes;  // 0: compressed
  std::array<PlaneShape, kMaxPlanes> shapes;
  int widthMultiple;
  int heightMultiple;
};

constexpr PixelFormatInfo kFormats[] = {
    {PixelFormat::Yuy2, "YUY2", 1, {{{2, 0, 0}}}, 2, 1},
    // Even both ways: libswscale smears the last chroma column of an odd width.
    {PixelFormat::I420, "I420", 3, {{{1, 0, 0}, {1, 1, 1}, {1, 1, 1}}}, 2, 2},
    {PixelFormat::Rgb24, "RGB24", 1, {{{3, 0, 0}}}, 1, 1},
    {PixelFormat::Mjpg, "MJPG", 0, {}, 1, 1},
};

const PixelFormatInfo& InfoOf(PixelFormat format) {
  for (const auto& info : kFormats) {
    if (info.format == format) return info;
  }
  return kFormats[0];  // unreachable: every enumerator has a row
}

// Divides by 2^shift, rounding up: length 5 with shift 1 gives (5 + 1) >> 1 = 3, and shift 0
// changes nothing.
int Shrink(int length, int shift) { return (length + (1 << shift) - 1) >> shift; }

std::size_t AlignUp(std::size_t value, int alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

}  // namespace

std::string_view PixelFormatName(PixelFormat format) { return InfoOf(format).name; }

bool IsValidPictureFormat(const PictureFormat& format) {
  if (format.width <= 0 || format.height <= 0) return false;
  if (format.width > kMaxPictureDimension || format.height > kMaxPictureDimension) return false;
  const PixelFormatInfo& info = InfoOf(format.pixels);
  return format.width % info.widthMultiple == 0 && format.height % info.heightMultiple == 0;
}

std::optional<PlaneLayout> PlaneLayoutOf(const PictureFormat& format, int rowAlignment) {
  const PixelFormatInfo& info = InfoOf(format.pixels);
  if (info.planes == 0 || !IsValidPictureFormat(format)) return std::nullopt;
  // The sign is tested before the cast because INT_MIN as unsigned has a single bit set and would
  // pass as a power of two.
  if (rowAlignment <= 0 || !std::has_single_bit(static_cast<unsigned>(rowAlignment))) return std::nullopt;
  PlaneLayout layout;
  layout.planes = info.planes;
  for (int i = 0; i < info.planes; ++i) {
    const PlaneShape& shape = info.shapes[i];
    const std::size_t rowBytes = static_cast<std::size_t>(Shrink(format.width, shape.widthShift)) * shape.bytesPerPixel;
    layout.strides[i] = static_cast<int>(AlignUp(rowBytes, rowAlignment));
    layout.rows[i] = Shrink(format.height, shape.heightShift);
    // The running total is this plane's offset before its own size is added. I420 at 4x2 with
    // alignment 1 puts Y at 0 (8 bytes), U at 8 (2) and V at 10 (2), 12 bytes in all.
    layout.offsets[i] = layout.bytes;
    layout.bytes += static_cast<std::size_t>(layout.strides[i]) * layout.rows[i];
  }
  return layout;
}

}  // namespace ombrix::media
