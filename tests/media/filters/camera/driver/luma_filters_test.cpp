/*
 * Checks the box blur and the sharpening filter on small synthetic YUY2 pictures whose results can
 * be worked out by hand. Flat makes an even picture, Edge puts a vertical step into one, and the
 * tests run a filter in place and read single luma bytes back.
 */
#include "media/filters/camera/driver/luma_filters.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace ombrix::media::camera {
namespace {

// In YUY2 the luma of pixel x is byte 2 * x and the byte after it is chroma; 128 is neutral
// chroma.
Yuy2Buffer Flat(int width, int height, std::uint8_t luma) {
  Yuy2Buffer picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      picture.View().Row(y)[2 * x] = luma;
      picture.View().Row(y)[2 * x + 1] = 128;
    }
  return picture;
}

std::uint8_t LumaAt(const Yuy2Buffer& picture, int x, int y) { return picture.View().Row(y)[2 * x]; }

TEST(BoxBlur, SpreadsAPointEvenlyOverItsWindowAndLeavesChromaAlone) {
  for (int radius : {1, 2, 5}) {
    const int window = 2 * radius + 1;
    Yuy2Buffer picture = Flat(40, 30, 0);
    // The point holds the window's area, so its mean is exactly 1: 9, 25 and 121 for the three
    // radii. The area must fit a byte, which ends at radius 7 (225).
    picture.View().Row(15)[2 * 20] = static_cast<std::uint8_t>(window * window);
    LumaFilters filters;
    filters.BoxBlur(picture.View(), radius);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        const bool inside = std::abs(x - 20) <= radius && std::abs(y - 15) <= radius;
        ASSERT_EQ(LumaAt(picture, x, y), inside ? 1 : 0) << "radius " << radius << " at " << x << "," << y;
        ASSERT_EQ(picture.View().Row(y)[2 * x + 1], 128);
      }
  }
}

TEST(BoxBlur, KeepsAFlatPictureFlatUpToItsEdges) {
  Yuy2Buffer picture = Flat(64, 48, 201);
  LumaFilters filters;
  filters.BoxBlur(picture.View(), 20);  // wider than the picture is high
  // Pixels at the border must also stay at 201, so what lies outside the picture may not count as
  // black.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(LumaAt(picture, x, y), 201) << x << "," << y;
}

// A vertical edge from 50 to 150 at x = 10.
Yuy2Buffer Edge() {
  Yuy2Buffer picture = Flat(20, 8, 50);
  for (int y = 0; y < 8; ++y)
    for (int x = 10; x < 20; ++x) picture.View().Row(y)[2 * x] = 150;
  return picture;
}

TEST(Sharpen, OvershootsAnEdgeWhenSharpeningAndSoftensItOtherwise) {
  LumaFilters filters;
  Yuy2Buffer sharp = Edge();
  filters.Sharpen(sharp.View(), 256);
  EXPECT_LT(LumaAt(sharp, 9, 4), 50);
  EXPECT_GT(LumaAt(sharp, 10, 4), 150);
  EXPECT_EQ(LumaAt(sharp, 5, 4), 50) << "flat parts stay as they are";

  Yuy2Buffer soft = Edge();
  filters.Sharpen(soft.View(), -256);  // the 3x3 blur itself
  // Both figures fit weights of 1, 2, 1 across the edge: (50 + 2 * 50 + 150) / 4 = 75 and (50 + 2
  // * 150 + 150) / 4 = 125.
  EXPECT_EQ(LumaAt(soft, 9, 4), 75);
  EXPECT_EQ(LumaAt(soft, 10, 4), 125);

  Yuy2Buffer unchanged = Edge();
  filters.Sharpen(unchanged.View(), 0);
  EXPECT_EQ(LumaAt(unchanged, 9, 4), 50);
}

}  // namespace
}  // namespace ombrix::media::camera
