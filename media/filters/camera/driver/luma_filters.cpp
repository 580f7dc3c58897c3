#include "media/filters/camera/driver/luma_filters.h"

#include <algorithm>

namespace ombrix::media::camera {
namespace {

// Division by the window as a multiply: sums stay below 256 * window, so 16 bits of fraction fit.
struct WindowMean {
  explicit WindowMean(int window) : reciprocal((65536u + window / 2) / window), half(static_cast<unsigned>(window / 2)) {}
  std::uint8_t operator()(int sum) const {
    return static_cast<std::uint8_t>(std::min(((static_cast<unsigned>(sum) + half) * reciprocal) >> 16, 255u));
  }
  unsigned reciprocal;
  unsigned half;
};

// One row of a box blur: out[i] = mean of in[(i - radius .. i + radius) * inStep], edges repeated.
void BlurRow(const std::uint8_t* in, int inStep, std::uint8_t* out, int count, int radius) {
  const WindowMean mean(2 * radius + 1);
  auto at = [&](int i) { return static_cast<int>(in[std::clamp(i, 0, count - 1) * inStep]); };
  int sum = 0;
  for (int i = -radius; i <= radius; ++i) sum += at(i);
  for (int i = 0; i < count; ++i) {
    out[i] = mean(sum);
    // Clamping is only needed near the ends; the middle reads straight.
    const bool inside = i - radius >= 0 && i + radius + 1 < count;
    sum += inside ? in[(i + radius + 1) * inStep] - in[(i - radius) * inStep] : at(i + radius + 1) - at(i - radius);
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
  const int w = view.width;
  const int h = view.height;
  rows_.resize(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) BlurRow(view.Row(y), 2, &rows_[static_cast<std::size_t>(y) * w], w, radius);
  // Vertical pass row by row over running column sums, so memory is read in order.
  auto row = [&](int y) { return &rows_[static_cast<std::size_t>(std::clamp(y, 0, h - 1)) * w]; };
  columnSums_.assign(static_cast<std::size_t>(w), 0);
  for (int y = -radius; y <= radius; ++y) {
    const std::uint8_t* r = row(y);
    for (int x = 0; x < w; ++x) columnSums_[x] += r[x];
  }
  const WindowMean mean(2 * radius + 1);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* out = view.Row(y);
    for (int x = 0; x < w; ++x) out[2 * x] = mean(columnSums_[x]);
    const std::uint8_t* entering = row(y + radius + 1);
    const std::uint8_t* leaving = row(y - radius);
    for (int x = 0; x < w; ++x) columnSums_[x] += entering[x] - leaving[x];
  }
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
