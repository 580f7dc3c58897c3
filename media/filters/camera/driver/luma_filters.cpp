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

// One row of a box blur: out[i] = mean of in[(i - radius .. i + radius) * inStep], edges
// repeated. Running prefix sums make each output one subtraction, and that loop vectorises.
void BlurRow(const std::uint8_t* in, int inStep, std::uint8_t* out, int count, int radius, int* prefix) {
  const WindowMean mean(2 * radius + 1);
  // prefix[p] = sum of the first p values of the row padded by `radius` repeats at each end.
  const int first = in[0];
  const int last = in[(count - 1) * inStep];
  prefix[0] = 0;
  for (int p = 0; p < radius; ++p) prefix[p + 1] = prefix[p] + first;
  for (int i = 0; i < count; ++i) prefix[radius + i + 1] = prefix[radius + i] + in[i * inStep];
  for (int p = radius + count; p < count + 2 * radius; ++p) prefix[p + 1] = prefix[p] + last;
  const int window = 2 * radius + 1;
  for (int i = 0; i < count; ++i) out[i] = mean(prefix[i + window] - prefix[i]);
}

}  // namespace

void LumaFilters::LoadLuma(ConstYuy2View view) {
  luma_.resize(static_cast<std::size_t>(view.width) * view.height);
  std::uint8_t* luma = luma_.data();
  for (int y = 0; y < view.height; ++y) {
    const std::uint8_t* row = view.Row(y);
    std::uint8_t* out = luma + static_cast<std::ptrdiff_t>(y) * view.width;
    for (int x = 0; x < view.width; ++x) out[x] = row[2 * x];
  }
}

void LumaFilters::BoxBlur(Yuy2View view, int radius) {
  if (radius <= 0 || view.width <= 0 || view.height <= 0) return;
  const int w = view.width;
  const int h = view.height;
  rows_.resize(static_cast<std::size_t>(w) * h);
  prefix_.resize(static_cast<std::size_t>(w + 2 * radius + 1));
  for (int y = 0; y < h; ++y) BlurRow(view.Row(y), 2, &rows_[static_cast<std::size_t>(y) * w], w, radius, prefix_.data());
  // Vertical pass row by row over running column sums, so memory is read in order.
  auto row = [&](int y) { return &rows_[static_cast<std::size_t>(std::clamp(y, 0, h - 1)) * w]; };
  columnSums_.assign(static_cast<std::size_t>(w), 0);
  blurredRow_.resize(static_cast<std::size_t>(w));
  int* sums = columnSums_.data();
  for (int y = -radius; y <= radius; ++y) {
    const std::uint8_t* r = row(y);
    for (int x = 0; x < w; ++x) sums[x] += r[x];
  }
  const WindowMean mean(2 * radius + 1);
  std::uint8_t* blurred = blurredRow_.data();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) blurred[x] = mean(sums[x]);
    std::uint8_t* out = view.Row(y);
    for (int x = 0; x < w; ++x) out[2 * x] = blurred[x];
    const std::uint8_t* entering = row(y + radius + 1);
    const std::uint8_t* leaving = row(y - radius);
    for (int x = 0; x < w; ++x) sums[x] += entering[x] - leaving[x];
  }
}

void LumaFilters::Sharpen(Yuy2View view, int amount) {
  if (amount == 0 || view.width < 3 || view.height < 3) return;
  LoadLuma({view.data, view.width, view.height, view.stride});
  const int w = view.width;
  // [1 2 1] across each row first, then down: plain loops over whole rows, which vectorise.
  across_.resize(static_cast<std::size_t>(w) * view.height);
  for (int y = 0; y < view.height; ++y) {
    const std::uint8_t* in = &luma_[static_cast<std::size_t>(y) * w];
    std::uint16_t* out = &across_[static_cast<std::size_t>(y) * w];
    for (int x = 1; x < w - 1; ++x) out[x] = static_cast<std::uint16_t>(in[x - 1] + 2 * in[x] + in[x + 1]);
  }
  sharpened_.resize(static_cast<std::size_t>(w));
  std::uint8_t* sharpened = sharpened_.data();  // a local pointer, so stores cannot alias the vector
  for (int y = 1; y < view.height - 1; ++y) {
    const std::uint16_t* above = &across_[static_cast<std::size_t>(y - 1) * w];
    const std::uint16_t* here = above + w;
    const std::uint16_t* below = here + w;
    const std::uint8_t* luma = &luma_[static_cast<std::size_t>(y) * w];
    for (int x = 1; x < w - 1; ++x) {
      const int blur = (above[x] + 2 * here[x] + below[x] + 8) >> 4;
      const int value = luma[x] + ((amount * (luma[x] - blur)) >> 8);
      sharpened[x] = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
    }
    std::uint8_t* out = view.Row(y);
    for (int x = 1; x < w - 1; ++x) out[2 * x] = sharpened[x];
  }
}

}  // namespace ombrix::media::camera
