/*
 * Draws a numbered test picture pixel by pixel and packs it as I420 or YUY2. Both packers call
 * Frame first and then read the planes it filled, so every call overwrites the one set of planes
 * that earlier views point into. The same size and number give the same picture.
 */
#include "synthetic_picture.h"

#include <algorithm>

namespace ombrix::media::testing {
namespace {

std::uint8_t Clamp(int value) { return static_cast<std::uint8_t>(std::clamp(value, 16, 235)); }

// At 320 x 240 the block is 40 pixels wide and high; in frame 10 its corner is at x = 60 % 280 =
// 60 and y = (80 + 20) % 200 = 100. The max(1, ...) keeps the modulus above zero when the picture
// is no larger than the block.
bool InMovingBlock(int x, int y, int frame, int width, int height) {
  const int size = std::max(8, height / 6);
  const int blockX = (frame * 6) % std::max(1, width - size);
  const int blockY = (height / 3 + frame * 2) % std::max(1, height - size);
  return x >= blockX && x < blockX + size && y >= blockY && y < blockY + size;
}

// Sensor-like noise of about +-6 levels, different in every frame but reproducible.
int Noise(int x, int y, int frame) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^
                    static_cast<std::uint32_t>(frame) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // h % 13 is 0 to 12, so the result runs from -6 to 6.
  return static_cast<int>(h % 13) - 6;
}

}  // namespace

SyntheticI420::SyntheticI420(int width, int height)
    : width_(width),
      height_(height),
      y_(static_cast<std::size_t>(width) * height),
      u_(static_cast<std::size_t>(chromaWidth()) * chromaHeight()),
      v_(u_.size()) {}

ConstPicture SyntheticI420::Frame(int number) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      int luma = 40 + (x * 120) / width_ + (y * 60) / height_ + number % 16;
      if (y > height_ * 3 / 4) luma += ((x / 4 + y / 4) % 2) * 40;  // a textured band
      if (InMovingBlock(x, y, number, width_, height_)) luma = 220;
      luma += Noise(x, y, number);
      y_[static_cast<std::size_t>(y) * width_ + x] = Clamp(luma);
    }
  }
  for (int y = 0; y < chromaHeight(); ++y) {
    for (int x = 0; x < chromaWidth(); ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * chromaWidth() + x;
      u_[at] = Clamp(90 + (x * 80) / chromaWidth());
      v_[at] = Clamp(160 - (y * 70) / chromaHeight() + number % 8);
    }
  }
  ConstPicture picture;
  picture.planes[0] = y_.data();
  picture.planes[1] = u_.data();
  picture.planes[2] = v_.data();
  picture.strides[0] = width_;
  picture.strides[1] = picture.strides[2] = chromaWidth();
  return picture;
}

std::vector<std::uint8_t> SyntheticI420::I420Bytes(int number) {
  Frame(number);
  std::vector<std::uint8_t> bytes(y_);
  bytes.insert(bytes.end(), u_.begin(), u_.end());
  bytes.insert(bytes.end(), v_.begin(), v_.end());
  return bytes;
}

std::vector<std::uint8_t> SyntheticI420::Yuy2Bytes(int number) {
  Frame(number);
  std::vector<std::uint8_t> packed(static_cast<std::size_t>(width_) * height_ * 2);
  for (int y = 0; y < height_; ++y) {
    // Two pixels share one U and one V, so the loop stops before an odd last column, whose bytes
    // stay zero.
    for (int x = 0; x + 1 < width_; x += 2) {
      std::uint8_t* pair = &packed[(static_cast<std::size_t>(y) * width_ + x) * 2];
      const std::size_t luma = static_cast<std::size_t>(y) * width_ + x;
      // Picture rows 2 and 3 both read chroma row 1, which turns 4:2:0 into 4:2:2.
      const std::size_t chroma = static_cast<std::size_t>(y / 2) * chromaWidth() + x / 2;
      pair[0] = y_[luma];
      pair[1] = u_[chroma];
      pair[2] = y_[luma + 1];
      pair[3] = v_[chroma];
    }
  }
  return packed;
}

}  // namespace ombrix::media::testing
