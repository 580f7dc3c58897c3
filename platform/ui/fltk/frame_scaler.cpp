/*
 * Checks that a frame's buffer covers its stated size, and resamples it by taking for each target
 * pixel the source pixel at the proportional position, rounded down.
 */
#include "platform/ui/fltk/frame_scaler.h"

#include <cstring>

namespace ombrix::ui::fltk {

bool IsDrawable(const Frame& frame) {
  if (frame.width <= 0 || frame.height <= 0) return false;
  // Each factor is widened before multiplying, so the product is not computed in int.
  const auto needed = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) * 3;
  return frame.rgb.size() >= needed;
}

std::vector<std::uint8_t> ScaleNearest(const Frame& frame, int width, int height) {
  if (!IsDrawable(frame) || width <= 0 || height <= 0) return {};
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  // Source column of each target column, computed once per frame rather than per row.
  std::vector<std::size_t> sourceOffset(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    // Scaling 4 columns to 6 picks source columns 0, 0, 1, 2, 2, 3, stored as byte offsets 0, 0,
    // 3, 6, 6, 9. As x stays below width, the column stays below frame.width.
    sourceOffset[static_cast<std::size_t>(x)] =
        static_cast<std::size_t>(static_cast<long long>(x) * frame.width / width) * 3;
  }
  std::uint8_t* target = out.data();
  for (int y = 0; y < height; ++y) {
    const auto sourceRow = static_cast<std::size_t>(static_cast<long long>(y) * frame.height / height);
    const std::uint8_t* row = frame.rgb.data() + sourceRow * static_cast<std::size_t>(frame.width) * 3;
    for (int x = 0; x < width; ++x) {
      std::memcpy(target, row + sourceOffset[static_cast<std::size_t>(x)], 3);
      target += 3;
    }
  }
  return out;
}

}  // namespace ombrix::ui::fltk
