/*
 * Resamples a frame to a target size by copying one source pixel for each target pixel, without
 * blending. ScaleNearest refuses what IsDrawable rejects, so its row and column lookups stay
 * inside the pixel buffer.
 */
#include "platform/ui/fltk/frame_scaler.h"

namespace ombrix::ui::fltk {

bool IsDrawable(const Frame& frame) {
  if (frame.width <= 0 || frame.height <= 0) return false;
  // Both sides are widened before the multiplication, so a large frame cannot overflow int. Extra
  // pixels are accepted and ignored.
  return frame.pixels.size() >= static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
}

std::vector<std::uint32_t> ScaleNearest(const Frame& frame, int width, int height) {
  if (!IsDrawable(frame) || width <= 0 || height <= 0) return {};
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // Source column of each target column, computed once per frame rather than per row.
  std::vector<std::size_t> sourceColumn(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    // Rounds down, so x < width keeps the column below frame.width: 2 columns drawn as 4 give 0,
    // 0, 1, 1.
    sourceColumn[static_cast<std::size_t>(x)] =
        static_cast<std::size_t>(static_cast<long long>(x) * frame.width / width);
  }
  std::uint32_t* target = out.data();
  for (int y = 0; y < height; ++y) {
    const auto sourceRow = static_cast<std::size_t>(static_cast<long long>(y) * frame.height / height);
    const std::uint32_t* row = frame.pixels.data() + sourceRow * static_cast<std::size_t>(frame.width);
    for (std::size_t column : sourceColumn) *target++ = row[column];
  }
  return out;
}

}  // namespace ombrix::ui::fltk
