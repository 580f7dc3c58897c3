/*
 * Converts RGB to YUY2's colour values, allocates packed pictures and copies them between views.
 */
#include "media/filters/camera/driver/yuy2_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ombrix::media::camera {

Yuv YuvFromRgb(int r, int g, int b) {
  auto clamp = [](double value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)); };
  // White (255, 255, 255) gives 16 + 219 = 235, and its chroma terms cancel to 128.
  const double y = 16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255.0;
  const double u = 128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255.0;
  const double v = 128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255.0;
  return {clamp(y), clamp(u), clamp(v)};
}

Yuy2Buffer::Yuy2Buffer(int width, int height)
    : width_(width), height_(height), bytes_(static_cast<std::size_t>(width) * height * 2) {}

void CopyPicture(ConstYuy2View from, Yuy2View to) {
  const std::size_t rowBytes = static_cast<std::size_t>(to.width) * 2;
  // A single copy works only if neither picture has padding. Otherwise rows are copied one by one,
  // which leaves the target's padding bytes untouched.
  if (from.stride == to.stride && from.stride == static_cast<std::ptrdiff_t>(rowBytes)) {
    std::memcpy(to.data, from.data, rowBytes * to.height);
    return;
  }
  for (int y = 0; y < to.height; ++y) std::memcpy(to.Row(y), from.Row(y), rowBytes);
}

}  // namespace ombrix::media::camera
