/*
 * Builds small test pictures in memory and measures how far two RGB pictures differ. The RGB
 * generators append three bytes per pixel, row by row with no padding, which is the layout RgbAt
 * indexes and JpegOf hands to TurboJPEG. RgbQuadrants paints with QuadrantAt, so an expected
 * colour looked up there follows the same rule as the picture. The functions keep no state between
 * calls.
 */
#include "tests/media/filters/color_converter/pictures/test_pictures.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace ombrix::media::testing {

std::vector<std::uint8_t> SolidYuy2(int width, int height, Yuv colour) {
  std::vector<std::uint8_t> picture;
  // Each pass writes four bytes, Y U Y V, for two pixels, so width * height has to be even to
  // cover the whole picture.
  for (int i = 0; i < width * height / 2; ++i) picture.insert(picture.end(), {colour.y, colour.u, colour.y, colour.v});
  return picture;
}

std::vector<std::uint8_t> SolidI420(int width, int height, Yuv colour) {
  // Halves are rounded up so odd sizes keep their last column and row: 5x3 gives 3 * 2 = 6 bytes
  // per chroma plane.
  const std::size_t chroma = static_cast<std::size_t>((width + 1) / 2) * ((height + 1) / 2);
  std::vector<std::uint8_t> picture(static_cast<std::size_t>(width) * height, colour.y);
  picture.insert(picture.end(), chroma, colour.u);
  picture.insert(picture.end(), chroma, colour.v);
  return picture;
}

std::vector<std::uint8_t> SolidRgb(int width, int height, Rgb colour) {
  std::vector<std::uint8_t> picture;
  for (int i = 0; i < width * height; ++i) picture.insert(picture.end(), {colour.r, colour.g, colour.b});
  return picture;
}

Rgb QuadrantAt(int x, int y, int width, int height) {
  // The row half adds 0 or 2 and the column half 0 or 1. With an odd width of 5, x = 2 already
  // counts as right.
  return kQuadrantColours[(y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1)];
}

std::vector<std::uint8_t> RgbQuadrants(int width, int height) {
  std::vector<std::uint8_t> picture;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb colour = QuadrantAt(x, y, width, height);
      picture.insert(picture.end(), {colour.r, colour.g, colour.b});
    }
  }
  return picture;
}

std::vector<std::uint8_t> RgbColourBars(int width, int height) {
  constexpr Rgb kBars[] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                           {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
  std::vector<std::uint8_t> picture;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Multiplying before dividing keeps the bars even: at width 640, x = 79 gives 0 and x = 80
      // gives 1. Since x < width, the index stays at most 7.
      const Rgb colour = kBars[x * 8 / width];
      picture.insert(picture.end(), {colour.r, colour.g, colour.b});
    }
  }
  return picture;
}

std::vector<std::uint8_t> RgbGreyRamp(int width, int height) {
  std::vector<std::uint8_t> picture;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Dividing by width - 1 makes the last column exactly 255; a one-pixel width would divide by
      // zero, so it gets black.
      const auto grey = static_cast<std::uint8_t>(width > 1 ? x * 255 / (width - 1) : 0);
      picture.insert(picture.end(), {grey, grey, grey});
    }
  }
  return picture;
}

Rgb RgbAt(const std::vector<std::uint8_t>& rgb, int width, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
  return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

int MaxRgbDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int width, int height,
                     int margin) {
  int worst = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Skips a cross around the centre lines: width 640 and margin 2 leave out columns 319 to
      // 321. A margin of 0 skips nothing.
      if (std::abs(x - width / 2) < margin || std::abs(y - height / 2) < margin) continue;
      const Rgb pa = RgbAt(a, width, x, y);
      const Rgb pb = RgbAt(b, width, x, y);
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(pa[c] - pb[c]));
    }
  }
  return worst;
}

std::vector<std::uint8_t> JpegOf(const std::vector<std::uint8_t>& rgb, int width, int height, int subsampling,
                                 int quality) {
  std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitCompress(), tjDestroy);
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  // With jpeg null and no flags, TurboJPEG allocates the output itself; the pitch of 0 means
  // tightly packed rows. A failure is reported as an empty vector.
  if (tjCompress2(handle.get(), rgb.data(), width, 0, height, TJPF_RGB, &jpeg, &size, subsampling, quality, 0) != 0) {
    return {};
  }
  // The bytes are copied out before tjFree releases the library's buffer.
  std::vector<std::uint8_t> bytes(jpeg, jpeg + size);
  tjFree(jpeg);
  return bytes;
}

}  // namespace ombrix::media::testing
