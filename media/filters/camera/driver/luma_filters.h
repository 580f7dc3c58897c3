// Spatial filters on the luma of a YUY2 picture: the defocus blur (a separable box blur of a
// radius, run in O(1) per pixel) and sharpness (an unsharp mask that softens below its neutral
// amount and sharpens above). Chroma is left as it is: the eye reads focus from luma.
// LumaFilters keeps scratch planes between frames, so it belongs to one thread at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "media/filters/camera/driver/yuy2_image.h"

namespace ombrix::media::camera {

class LumaFilters {
 public:
  // Averages each pixel's luma over the (2 * radius + 1)^2 square around it, edges repeated.
  void BoxBlur(Yuy2View view, int radius);
  // y + amount / 256 * (y - blur3x3(y)); amount -256 gives the 3x3 blur itself, +256 doubles the
  // detail. The outermost pixels are left as they are.
  void Sharpen(Yuy2View view, int amount);

 private:
  void LoadLuma(ConstYuy2View view);

  std::vector<std::uint8_t> luma_;
  std::vector<std::uint8_t> rows_;
  std::vector<int> columnSums_;
  std::vector<int> prefix_;
  std::vector<std::uint8_t> blurredRow_;
  std::vector<std::uint16_t> across_;
  std::vector<std::uint8_t> sharpened_;
};

}  // namespace ombrix::media::camera
