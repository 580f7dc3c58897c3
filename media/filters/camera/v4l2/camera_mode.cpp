/*
 * Builds mode records from a format, a size and a frame interval, deriving the time in 100-ns
 * units, a provisional frame size and the label from those parts, and compares modes by the parts
 * alone.
 */
#include "media/filters/camera/v4l2/camera_mode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace ombrix::media::v4l2 {
namespace {

constexpr long double kUnitsPerSecond = 10'000'000.0L;

}  // namespace

// Intervals are compared part by part, so 1/30 and 2/60 are different modes. sizeImage is left
// out, so a size the driver states later does not affect equality.
bool operator==(const CameraMode& a, const CameraMode& b) {
  return a.pixelFormat == b.pixelFormat && a.width == b.width && a.height == b.height &&
         a.interval.numerator == b.interval.numerator && a.interval.denominator == b.interval.denominator;
}

CameraMode MakeMode(std::uint32_t pixelFormat, int width, int height, v4l2_fract interval) {
  CameraMode mode;
  mode.pixelFormat = pixelFormat;
  mode.width = width;
  mode.height = height;
  mode.interval = interval;
  mode.frameInterval = FrameIntervalOf(interval);
  // A device may name any size: the product is taken in 64 bits and held to what the field keeps.
  const std::uint64_t yuyvBytes = 2ULL * static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height);
  // 640x480 gives 614400 bytes; 65536x65536 would need 2^33 and is held at UINT32_MAX.
  mode.sizeImage = static_cast<std::uint32_t>(std::min<std::uint64_t>(yuyvBytes, UINT32_MAX));
  mode.label = std::to_string(width) + "x" + std::to_string(height) + " " + FourCcText(pixelFormat) + " @ " +
               FramesPerSecondText(interval);
  return mode;
}

REFERENCE_TIME FrameIntervalOf(v4l2_fract interval) {
  if (interval.numerator == 0 || interval.denominator == 0) return 0;
  // 1001/30000 gives 333666.67, rounded to 333667. The product is formed in floating point, so a
  // large numerator cannot wrap in 32 bits.
  return static_cast<REFERENCE_TIME>(std::llround(kUnitsPerSecond * interval.numerator / interval.denominator));
}

std::string FramesPerSecondText(v4l2_fract interval) {
  if (interval.numerator == 0 || interval.denominator == 0) return "?";
  if (interval.denominator % interval.numerator == 0) return std::to_string(interval.denominator / interval.numerator);
  char text[32];
  std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(interval.denominator) / interval.numerator);
  std::string fps = text;
  while (fps.back() == '0') fps.pop_back();
  // The point ends the zero stripping, so zeros of the whole part survive: 1000/30001 prints as
  // "30.00", shrinks to "30." and ends as "30".
  if (fps.back() == '.') fps.pop_back();
  return fps;
}

std::string FourCcText(std::uint32_t pixelFormat) {
  std::string text;
  // The first character sits in the lowest byte, so the shift runs upwards.
  for (int shift = 0; shift < 32; shift += 8) {
    const char c = static_cast<char>((pixelFormat >> shift) & 0xFF);
    text += (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool IsSupportedPixelFormat(std::uint32_t pixelFormat) {
  return pixelFormat == V4L2_PIX_FMT_YUYV || pixelFormat == V4L2_PIX_FMT_MJPEG;
}

}  // namespace ombrix::media::v4l2
