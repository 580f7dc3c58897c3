// YUY2 pictures as the NULL camera driver draws them: a borrowed view (pointer, size, stride) and
// an owning buffer, plus the colour type the painters use. Y0 U Y1 V per two pixels, video range
// (luma 16-235, chroma 16-240 around 128). Widths are even.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ombrix::media::camera {

struct Yuv {
  std::uint8_t y = 16;
  std::uint8_t u = 128;
  std::uint8_t v = 128;
};

// BT.601 video-range colour of an RGB triple (0-255 each).
Yuv YuvFromRgb(int r, int g, int b);

inline constexpr Yuv kBlackYuv{16, 128, 128};

struct ConstYuy2View {
  const std::uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;

  const std::uint8_t* Row(int y) const { return data + static_cast<std::ptrdiff_t>(y) * stride; }
};

struct Yuy2View {
  std::uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;  // bytes per row, at least 2 * width

  std::uint8_t* Row(int y) const { return data + static_cast<std::ptrdiff_t>(y) * stride; }
  operator ConstYuy2View() const { return {data, width, height, stride}; }
};

// A tightly packed YUY2 picture that owns its bytes. Not thread-safe; moved, not copied.
class Yuy2Buffer {
 public:
  Yuy2Buffer() = default;
  Yuy2Buffer(int width, int height);
  Yuy2Buffer(Yuy2Buffer&&) = default;
  Yuy2Buffer& operator=(Yuy2Buffer&&) = default;
  Yuy2Buffer(const Yuy2Buffer&) = delete;
  Yuy2Buffer& operator=(const Yuy2Buffer&) = delete;

  Yuy2View View() { return {bytes_.data(), width_, height_, Stride()}; }
  ConstYuy2View View() const { return {bytes_.data(), width_, height_, Stride()}; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  std::ptrdiff_t Stride() const { return static_cast<std::ptrdiff_t>(width_) * 2; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> bytes_;
};

// Copies the picture of `from` into `to` (same size).
void CopyPicture(ConstYuy2View from, Yuy2View to);

}  // namespace ombrix::media::camera
