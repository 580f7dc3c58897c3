/*
 * Drives JpegEncoder directly, with no filter or graph around it. Synthetic raw pictures go in
 * through MakePicture and View, and the JPEG bytes that come out are judged by decoding them again
 * or by their size. Encode hands back a span rather than a buffer, so each test reads the result
 * before it uses the same encoder again.
 */
#include "media/filters/still_sink/jpeg_encoder.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/media/filters/still_sink/test_pictures.h"

namespace ombrix::media::still::testing {
namespace {

struct EncodeCase {
  const char* name;
  RawLayout layout;
  int width;
  int height;
  bool bottomUp;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case prints its name instead of
// the struct's raw bytes.
void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

class JpegEncoderLayouts : public ::testing::TestWithParam<EncodeCase> {};

// The decoded picture has the frame's size, its halves in place and their colours unswapped: the
// textured top is red, the flat bottom blue.
TEST_P(JpegEncoderLayouts, DecodesAtTheFrameSizeWithRowsAndColoursInPlace) {
  const EncodeCase& c = GetParam();
  const TestPicture picture = MakePicture(c.layout, c.width, c.height, c.bottomUp);
  JpegEncoder encoder;
  std::span<const BYTE> jpeg;
  ASSERT_EQ(S_OK, encoder.Encode(picture.View(), 90, &jpeg));

  const auto decoded = DecodeJpeg(jpeg);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(c.width, decoded->width);
  EXPECT_EQ(c.height, decoded->height);
  const int half = c.height / 2;
  const int margin = 8;  // rows near the seam mix in the chroma filter
  // With 144 rows half is 72, so the top is averaged over rows 0 to 63 and the bottom over rows 80
  // to 143. Comparing two channels with a gap of 30 leaves room for JPEG loss, while swapped
  // colours or flipped rows reverse the sign.
  EXPECT_GT(decoded->MeanOf(0, 0, half - margin), decoded->MeanOf(2, 0, half - margin) + 30) << "top is red";
  EXPECT_GT(decoded->MeanOf(2, half + margin, c.height), decoded->MeanOf(0, half + margin, c.height) + 30)
      << "bottom is blue";
}

// A BGR24 row of 322 pixels takes 966 bytes, which is not a multiple of four, so this width shows
// whether picture and encoder agree on the row stride. A width of 320 gives 960 and would hide a
// mismatch.
INSTANTIATE_TEST_SUITE_P(
    Sizes, JpegEncoderLayouts,
    ::testing::Values(EncodeCase{"Yuy2_176x144", RawLayout::Yuy2, 176, 144, false},
                      EncodeCase{"Yuy2_640x480", RawLayout::Yuy2, 640, 480, false},
                      EncodeCase{"Yuy2_1920x1080", RawLayout::Yuy2, 1920, 1080, false},
                      EncodeCase{"I420_320x240", RawLayout::I420, 320, 240, false},
                      EncodeCase{"Bgr24TopDown_322x240", RawLayout::Bgr24, 322, 240, false},
                      EncodeCase{"Bgr24BottomUp_322x240", RawLayout::Bgr24, 322, 240, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JpegEncoder, FileSizeRisesWithQuality) {
  const TestPicture picture = MakePicture(RawLayout::Yuy2, 640, 480);
  JpegEncoder encoder;
  // Starting from 0 makes the first pass check that the output is not empty.
  size_t previous = 0;
  for (int quality : {25, 65, 90}) {
    std::span<const BYTE> jpeg;
    ASSERT_EQ(S_OK, encoder.Encode(picture.View(), quality, &jpeg));
    EXPECT_GT(jpeg.size(), previous) << "quality " << quality;
    previous = jpeg.size();
  }
}

// The buffer kept from a large still serves a smaller one and a larger one after it.
TEST(JpegEncoder, ReusesItsBufferAcrossSizes) {
  JpegEncoder encoder;
  for (auto [width, height] : {std::pair{640, 480}, {176, 144}, {1280, 720}}) {
    const TestPicture picture = MakePicture(RawLayout::Yuy2, width, height);
    std::span<const BYTE> jpeg;
    ASSERT_EQ(S_OK, encoder.Encode(picture.View(), 90, &jpeg));
    const auto decoded = DecodeJpeg(jpeg);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(width, decoded->width);
  }
}

TEST(JpegEncoder, RefusesWhatItCannotEncodeSafely) {
  const TestPicture good = MakePicture(RawLayout::Yuy2, 64, 48);
  struct Refusal {
    const char* what;
    RawPicture picture;
    int quality;
  };
  // The rows borrow good's 64 * 48 * 2 = 6144 bytes. That is enough for 63 x 48 YUY2 or 64 x 47
  // I420, so missing bytes cannot be why those two are refused.
  const Refusal refusals[] = {
      {"quality 0", good.View(), 0},
      {"quality 101", good.View(), 101},
      {"one byte short", {RawLayout::Yuy2, 64, 48, false, std::span(good.bytes).first(good.bytes.size() - 1)}, 90},
      {"odd YUY2 width", {RawLayout::Yuy2, 63, 48, false, good.bytes}, 90},
      {"odd I420 height", {RawLayout::I420, 64, 47, false, good.bytes}, 90},
      {"zero height", {RawLayout::Yuy2, 64, 0, false, good.bytes}, 90},
      {"above JPEG's limit", {RawLayout::Bgr24, 70000, 1, false, good.bytes}, 90},
  };
  JpegEncoder encoder;
  for (const Refusal& refusal : refusals) {
    // The span starts out non-empty, so the check below shows that a refusal clears it.
    std::span<const BYTE> jpeg{good.bytes};
    EXPECT_EQ(E_INVALIDARG, encoder.Encode(refusal.picture, refusal.quality, &jpeg)) << refusal.what;
    EXPECT_TRUE(jpeg.empty()) << refusal.what;
  }
}

}  // namespace
}  // namespace ombrix::media::still::testing
