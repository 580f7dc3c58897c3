// Pictures for the converter tests: solid colours, a four-colour quadrant pattern, and JPEGs
// made from RGB with TurboJPEG.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

namespace ombrix::media::testing {

struct Rgb {
  std::uint8_t r, g, b;

  int operator[](int channel) const { return channel == 0 ? r : channel == 1 ? g : b; }
  friend bool operator==(const Rgb&, const Rgb&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Rgb& rgb) {
    return out << "(" << int{rgb.r} << "," << int{rgb.g} << "," << int{rgb.b} << ")";
  }
};

// Video-range BT.601 YUV of a colour.
struct Yuv {
  std::uint8_t y, u, v;
};

std::vector<std::uint8_t> SolidYuy2(int width, int height, Yuv colour);
std::vector<std::uint8_t> SolidI420(int width, int height, Yuv colour);
std::vector<std::uint8_t> SolidRgb(int width, int height, Rgb colour);

// Top left red, top right green, bottom left blue, bottom right white.
inline constexpr Rgb kQuadrantColours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
std::vector<std::uint8_t> RgbQuadrants(int width, int height);
// The colour the quadrant pattern has at (x, y) of a width x height picture.
Rgb QuadrantAt(int x, int y, int width, int height);

// Eight vertical bars of full strength: white, yellow, cyan, green, magenta, red, blue, black.
std::vector<std::uint8_t> RgbColourBars(int width, int height);
// Grey from black at the left to white at the right.
std::vector<std::uint8_t> RgbGreyRamp(int width, int height);

Rgb RgbAt(const std::vector<std::uint8_t>& rgb, int width, int x, int y);

// The largest difference of any channel between two RGB pictures of the same size, looking only
// at pixels at least `margin` away from a quadrant border (chroma is blurred across borders).
int MaxRgbDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int width, int height,
                     int margin);

// A JPEG of an RGB picture; subsampling is a TJSAMP_ value.
std::vector<std::uint8_t> JpegOf(const std::vector<std::uint8_t>& rgb, int width, int height, int subsampling,
                                 int quality = 95);

}  // namespace ombrix::media::testing
