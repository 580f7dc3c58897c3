// A synthetic I420 picture sequence with the structure of a camera picture: smooth gradients that
// drift, a textured band, a bright block that moves each frame and sensor-like noise, so intra and
// motion coding are both exercised and the codec cannot reach its best quality for free. Frames
// are generated on demand from the frame number.
#pragma once

#include <cstdint>
#include <vector>

#include "media/filters/color_converter/picture.h"

namespace ombrix::media::testing {

class SyntheticI420 {
 public:
  SyntheticI420(int width, int height);
  // Draws frame `number` into the held planes and returns a view of them.
  ConstPicture Frame(int number);
  // Frame `number` as one unpadded I420 buffer, or packed as YUY2 (each chroma row serving two
  // picture rows), as a camera or a converter would deliver it.
  std::vector<std::uint8_t> I420Bytes(int number);
  std::vector<std::uint8_t> Yuy2Bytes(int number);

  int width() const { return width_; }
  int height() const { return height_; }
  int chromaWidth() const { return (width_ + 1) / 2; }
  int chromaHeight() const { return (height_ + 1) / 2; }

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> y_, u_, v_;
};

}  // namespace ombrix::media::testing
