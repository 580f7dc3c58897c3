#include "media/filters/still_sink/full_range.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ombrix::media::still::testing {
namespace {

struct Mapping {
  int video;
  int full;
};

// Worked by hand from (Y' - 16) * 255 / 219 and (C - 128) * 255 / 224 + 128, rounded to nearest;
// the rows beyond the nominal range show clamping rather than wrapping.
constexpr Mapping kLuma[] = {{0, 0}, {15, 0}, {16, 0}, {17, 1}, {50, 40}, {126, 128}, {180, 191}, {234, 254},
                             {235, 255}, {236, 255}, {255, 255}};
constexpr Mapping kChroma[] = {{0, 0}, {16, 0}, {17, 2}, {72, 64}, {127, 127}, {128, 128}, {129, 129}, {184, 192},
                               {239, 254}, {240, 255}, {255, 255}};

// The same mapping in floating point, halves away from the centre, as the plain definition.
int Reference(int level, double centre, double fullCentre, double nominalSpan) {
  const double stretched = (level - centre) * 255.0 / nominalSpan;
  return std::clamp(static_cast<int>(fullCentre + std::round(stretched)), 0, 255);
}

TEST(FullRange, MapsVideoLevelsToTheirRoundedFullRangeLevels) {
  for (const Mapping& m : kLuma) EXPECT_EQ(m.full, FullRangeLuma(static_cast<BYTE>(m.video))) << "Y' " << m.video;
  for (const Mapping& m : kChroma) EXPECT_EQ(m.full, FullRangeChroma(static_cast<BYTE>(m.video))) << "chroma " << m.video;
}

// The integer forms are arranged for speed; every one of the 256 inputs must still match the
// plain definition, chroma staying symmetric about neutral (else every grey would tint a little).
TEST(FullRange, EveryLevelMatchesThePlainDefinition) {
  for (int level = 0; level < 256; ++level) {
    const auto byte = static_cast<BYTE>(level);
    EXPECT_EQ(Reference(level, 16, 0, 219), FullRangeLuma(byte)) << "Y' " << level;
    EXPECT_EQ(Reference(level, 128, 128, 224), FullRangeChroma(byte)) << "chroma " << level;
  }
  for (int d = 1; d < 112; ++d)
    EXPECT_EQ(FullRangeChroma(static_cast<BYTE>(128 + d)) - 128, 128 - FullRangeChroma(static_cast<BYTE>(128 - d)))
        << "offset " << d;
}

// Every byte goes through its own plane's mapping and nothing beyond the count is written.
TEST(FullRange, PlaneLoopsMapEachByteAndStopAtTheCount) {
  std::vector<BYTE> yuy2;
  for (int pair = 0; pair < 40; ++pair)  // more than one vector's worth, and a tail
    for (int i = 0; i < 4; ++i) yuy2.push_back(static_cast<BYTE>((pair * 4 + i) * 37 % 256));
  const size_t pairs = 39;
  std::vector<BYTE> planes(4 * pairs + 3, 7);
  BYTE* y = planes.data();
  BYTE* u = y + 2 * pairs + 1;  // a sentinel byte after each plane
  BYTE* v = u + pairs + 1;
  SplitYuy2ToFullRange(yuy2.data(), pairs, y, u, v);
  for (size_t p = 0; p < pairs; ++p) {
    EXPECT_EQ(FullRangeLuma(yuy2[4 * p]), y[2 * p]) << p;
    EXPECT_EQ(FullRangeChroma(yuy2[4 * p + 1]), u[p]) << p;
    EXPECT_EQ(FullRangeLuma(yuy2[4 * p + 2]), y[2 * p + 1]) << p;
    EXPECT_EQ(FullRangeChroma(yuy2[4 * p + 3]), v[p]) << p;
  }
  EXPECT_EQ(7, y[2 * pairs]);
  EXPECT_EQ(7, u[pairs]);
  EXPECT_EQ(7, v[pairs]);

  std::vector<BYTE> luma(yuy2.size() + 1, 7);
  std::vector<BYTE> chroma(yuy2.size() + 1, 7);
  StretchLumaToFullRange(yuy2.data(), luma.data(), yuy2.size());
  StretchChromaToFullRange(yuy2.data(), chroma.data(), yuy2.size());
  for (size_t i = 0; i < yuy2.size(); ++i) {
    EXPECT_EQ(FullRangeLuma(yuy2[i]), luma[i]) << i;
    EXPECT_EQ(FullRangeChroma(yuy2[i]), chroma[i]) << i;
  }
  EXPECT_EQ(7, luma.back());
  EXPECT_EQ(7, chroma.back());
}

}  // namespace
}  // namespace ombrix::media::still::testing
