// PixelFormats: the pixel formats a fake camera may offer, by FourCC, with what VIDIOC_ENUM_FMT
// and VIDIOC_G_FMT say about them: the description text, the compressed flag, bytes per line and
// image size. YUYV, UYVY, NV12, YU12, GREY and MJPG frames carry the test picture; the others
// (RGB3, BA81, RG10, H264) can be listed so a program meets a format it cannot take, and their
// frames carry a flat fill.
#pragma once

#include <cstdint>
#include <string>

namespace ombrix::media::v4l2::fake {

struct PixelFormatInfo {
  uint32_t fourcc;
  const char* description;  // as uvcvideo names it in VIDIOC_ENUM_FMT
  bool compressed;
  bool halvesChromaRows;  // 4:2:0, so heights must be even
};

// The format with this FourCC, or null when the fake does not know it.
const PixelFormatInfo* FindPixelFormat(uint32_t fourcc);
// The FourCC spelled by four characters ("YUYV"), or 0 when `text` is not four characters.
uint32_t FourccFromText(const std::string& text);
std::string FourccText(uint32_t fourcc);

// VIDIOC_G_FMT's bytesperline (0 for compressed formats) and sizeimage for a frame size.
uint32_t BytesPerLine(const PixelFormatInfo& format, uint32_t width);
uint32_t ImageSize(const PixelFormatInfo& format, uint32_t width, uint32_t height);

}  // namespace ombrix::media::v4l2::fake
