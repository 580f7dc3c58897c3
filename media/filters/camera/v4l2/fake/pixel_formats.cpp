/*
 * Looks up pixel formats in a fixed table, converts FourCC codes to and from text, and computes
 * row and image sizes. A caller can turn text into a code, find its entry and pass that entry to
 * the size functions. The entry's two flags choose the size formula, and the row size depends on
 * the FourCC itself.
 */
#include "media/filters/camera/v4l2/fake/pixel_formats.h"

#include <linux/videodev2.h>

#include <algorithm>

namespace ombrix::media::v4l2::fake {
namespace {

// A new entry also needs a look at BytesPerLine, whose default is one byte per pixel.
constexpr PixelFormatInfo kFormats[] = {
    {V4L2_PIX_FMT_YUYV, "YUYV 4:2:2", false, false},
    {V4L2_PIX_FMT_UYVY, "UYVY 4:2:2", false, false},
    {V4L2_PIX_FMT_NV12, "Y/UV 4:2:0", false, true},
    {V4L2_PIX_FMT_YUV420, "Planar YUV 4:2:0", false, true},
    {V4L2_PIX_FMT_GREY, "8-bit Greyscale", false, false},
    {V4L2_PIX_FMT_RGB24, "24-bit RGB 8-8-8", false, false},
    {V4L2_PIX_FMT_SBGGR8, "8-bit Bayer BGBG/GRGR", false, false},
    {V4L2_PIX_FMT_SRGGB10, "10-bit Bayer RGRG/GBGB", false, false},
    {V4L2_PIX_FMT_MJPEG, "Motion-JPEG", true, false},
    {V4L2_PIX_FMT_H264, "H.264", true, false},
};

// Compressed frames have no fixed size; like a UVC camera's maximum frame buffer size, twice the
// pixel count, with room for the headers of tiny frames.
constexpr uint32_t kMinCompressedImageSize = 16384;

}  // namespace

const PixelFormatInfo* FindPixelFormat(uint32_t fourcc) {
  for (const PixelFormatInfo& format : kFormats)
    if (format.fourcc == fourcc) return &format;
  return nullptr;
}

// The first character lands in the lowest byte, so "YUYV" becomes 0x56595559, and FourccText reads
// the bytes back in that order. The 0 for a wrong length matches no table entry, so
// FindPixelFormat then returns null.
uint32_t FourccFromText(const std::string& text) {
  if (text.size() != 4) return 0;
  return v4l2_fourcc(text[0], text[1], text[2], text[3]);
}

std::string FourccText(uint32_t fourcc) {
  std::string text(4, ' ');
  for (int i = 0; i < 4; ++i) text[i] = static_cast<char>((fourcc >> (8 * i)) & 0xff);
  return text;
}

uint32_t BytesPerLine(const PixelFormatInfo& format, uint32_t width) {
  switch (format.fourcc) {
    case V4L2_PIX_FMT_YUYV:
    case V4L2_PIX_FMT_UYVY:
    case V4L2_PIX_FMT_SRGGB10:
      return width * 2;
    case V4L2_PIX_FMT_RGB24:
      return width * 3;
    case V4L2_PIX_FMT_MJPEG:
    case V4L2_PIX_FMT_H264:
      return 0;
    default:  // one byte per pixel on the (first) plane
      return width;
  }
}

uint32_t ImageSize(const PixelFormatInfo& format, uint32_t width, uint32_t height) {
  // 640x480 gives 614400 bytes; 64x48 would give 6144 and is raised to 16384.
  if (format.compressed) return std::max(width * height * 2, kMinCompressedImageSize);
  // BytesPerLine covers just the luma plane here, so the chroma's extra half is added: 640x480
  // gives 460800.
  if (format.halvesChromaRows) return width * height * 3 / 2;
  return BytesPerLine(format, width) * height;
}

}  // namespace ombrix::media::v4l2::fake
