// libswscale's vector code works in whole blocks, libyuv's in blocks with the rest of a row done
// apart; either way the converter must keep every read and write inside the caller's pictures,
// whatever the width, and the pixels must still come out right.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/filters/color_converter/frame_converter.h"
#include "tests/media/filters/color_converter/guarded_buffer.h"
#include "tests/media/filters/color_converter/pictures/test_pictures.h"

namespace ombrix::media {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr testing::Yuv kRedYuv{81, 90, 240};
constexpr testing::Rgb kRed{255, 0, 0};

Bytes SolidRed(const PictureFormat& format) {
  switch (format.pixels) {
    case PixelFormat::Yuy2: return testing::SolidYuy2(format.width, format.height, kRedYuv);
    case PixelFormat::I420: return testing::SolidI420(format.width, format.height, kRedYuv);
    default: return testing::SolidRgb(format.width, format.height, kRed);
  }
}

// The first byte of `picture` that is not red, with what it holds, or -1.
std::ptrdiff_t FirstWrongByte(const Bytes& picture, const PictureFormat& format) {
  const Bytes expected = SolidRed(format);
  for (std::size_t i = 0; i < picture.size(); ++i) {
    if (std::abs(picture[i] - expected[i]) > 4) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

struct BoundsCase {
  PixelFormat from;
  PixelFormat to;
  int width, height, toWidth, toHeight;
};

void PrintTo(const BoundsCase& c, std::ostream* out) {
  *out << PixelFormatName(c.from) << c.width << "x" << c.height << "_to_" << PixelFormatName(c.to) << c.toWidth << "x"
       << c.toHeight;
}

std::string Name(const ::testing::TestParamInfo<BoundsCase>& info) {
  std::ostringstream out;
  PrintTo(info.param, &out);
  return out.str();
}

class ConverterBounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(ConverterBounds, TouchesNothingOutsideThePicturesAndKeepsTheColour) {
  const BoundsCase& c = GetParam();
  const PictureFormat from{c.from, c.width, c.height};
  const PictureFormat to{c.to, c.toWidth, c.toHeight};
  auto converter = FrameConverter::Create(from, to);
  ASSERT_TRUE(converter);
  testing::GuardedBuffer source(PlaneLayoutOf(from)->bytes);
  testing::GuardedBuffer target(PlaneLayoutOf(to)->bytes);
  ASSERT_TRUE(source.Valid() && target.Valid());
  source.Fill(SolidRed(from));

  ASSERT_EQ(converter->Convert(source.Bytes(), target.Bytes()), ConvertStatus::Ok);
  const Bytes result(target.Bytes().begin(), target.Bytes().end());
  EXPECT_EQ(FirstWrongByte(result, to), -1);
}

std::vector<BoundsCase> AllCases() {
  const PixelFormat formats[] = {PixelFormat::Yuy2, PixelFormat::I420, PixelFormat::Rgb24};
  // Odd sizes only for the pairs whose formats allow them.
  const std::pair<int, int> sizes[] = {{1, 1},  {2, 2},     {6, 4},     {30, 4},    {33, 5},
                                       {34, 6}, {34, 17},   {176, 144}, {640, 480}, {1920, 1080}};
  std::vector<BoundsCase> cases;
  for (PixelFormat from : formats) {
    for (PixelFormat to : formats) {
      for (const auto& [w, h] : sizes) {
        if (CanConvert({from, w, h}, {to, w, h})) cases.push_back({from, to, w, h, w, h});
      }
      cases.push_back({from, to, 64, 48, 6, 4});
      cases.push_back({from, to, 34, 6, 160, 120});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Pairs, ConverterBounds, ::testing::ValuesIn(AllCases()), Name);

}  // namespace
}  // namespace ombrix::media
