#include "media/filters/camera/driver/luma_filters.h"

#include <algorithm>

namespace ombrix::media::camera {
namespace {

// One line of a box blur: out[i] = mean of in[i - radius .. i + radius], indexes clamped.
void BlurLine(const std::uint8_t* in, std::ptrdiff_t inStep, std::uint8_t* out, std::ptrdiff_t outStep,
              int count, int radius) {
  const int window = 2 * radius + 1;
  auto at = [&](int i) { return static_cast<int>(in[std::clamp(i, 0, count - 1) * inStep]); };
  int sum = 0;
  for (int i = -radius; i <= radius; ++i) sum += at(i);
  for (int i = 0; i < count; ++i) {
    out[i * outStep] = static_cast<std::uint8_t>((sum + window / 2) / window);
    sum += at(i + radius + 1) - at(i - radius);
  }
}

}  // namespace

void LumaFilters::LoadLuma(ConstYuy2View view) {
  luma_.resize(static_cast<std::size_t>(view.width) * view.height);
  for (int y = 0; y < view.height; ++y) {
    const std::uint8_t* row = view.Row(y);
    std::uint8_t* out = luma_.data() + static_cast<std::ptrdiff_t>(y) * view.width;
    for (int x = 0; x < view.width; ++x) out[x] = row[2 * x];
  }
}

void LumaFilters::BoxBlur(Yuy2View view, int radius) {
  if (radius <= 0 || view.width <= 0 || view.height <= 0) return;
  LoadLuma({view.data, view.width, view.height, view.stride});
  rows_.resize(luma_.size());
  for (int y = 0; y < view.height; ++y) {
    const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(y) * view.width;
    BlurLine(luma_.data() + offset, 1, rows_.data() + offset, 1, view.width, radius);
  }
  for (int x = 0; x < view.width; ++x)
    BlurLine(rows_.data() + x, view.width, view.data + 2 * x, view.stride, view.height, radius);
}

void LumaFilters::Sharpen(Yuy2View view, int amount) {
  if (amount == 0 || view.width < 3 || view.height < 3) return;
  LoadLuma({view.data, view.width, view.height, view.stride});
  const int w = view.width;
  for (int y = 1; y < view.height - 1; ++y) {
    const std::uint8_t* above = luma_.data() + static_cast<std::ptrdiff_t>(y - 1) * w;
    const std::uint8_t* here = above + w;
    const std::uint8_t* below = here + w;
    std::uint8_t* out = view.Row(y);
    for (int x = 1; x < w - 1; ++x) {
      const int blur = (above[x - 1] + 2 * above[x] + above[x + 1] + 2 * here[x - 1] + 4 * here[x] +
                        2 * here[x + 1] + below[x - 1] + 2 * below[x] + below[x + 1] + 8) >> 4;
      const int value = here[x] + (amount * (here[x] - blur)) / 256;
      out[2 * x] = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
    }
  }
}

}  // namespace ombrix::media::camera
