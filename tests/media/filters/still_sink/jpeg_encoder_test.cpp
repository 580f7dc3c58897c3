#include "media/filters/still_sink/jpeg_encoder.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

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

// Video-range levels and the full-range levels a decoder must read back, within kLevelTolerance:
// black and white at the ends, levels between, and footroom and headroom clamped, not wrapped.
struct LevelRow {
  int video;
  int full;
};
constexpr LevelRow kLumaRows[] = {{4, 0}, {16, 0}, {50, 40}, {126, 128}, {180, 191}, {235, 255}, {250, 255}};
constexpr LevelRow kChromaRows[] = {{4, 0}, {16, 0}, {72, 64}, {128, 128}, {184, 192}, {240, 255}, {250, 255}};
constexpr int kLevelTolerance = 2;

void ExpectWithin(ValueSpan span, int expected, const std::string& what) {
  EXPECT_GE(span.low, expected - kLevelTolerance) << what;
  EXPECT_LE(span.high, expected + kLevelTolerance) << what;
}

class JpegEncoderRange : public ::testing::TestWithParam<RawLayout> {
 protected:
  std::vector<BYTE> Encode(const TestPicture& picture) {
    std::span<const BYTE> jpeg;
    EXPECT_EQ(S_OK, encoder_.Encode(picture.View(), 90, &jpeg));
    return {jpeg.begin(), jpeg.end()};
  }

 private:
  JpegEncoder encoder_;
};

// Band i has Y' of luma row i, Cb of chroma row i and Cr of the chroma rows in reverse, so both
// chroma planes see every level; the file stores them stretched to full range.
TEST_P(JpegEncoderRange, StoresVideoRangeLevelsAtFullRange) {
  std::vector<Yuv> bands;
  const size_t count = std::size(kLumaRows);
  for (size_t i = 0; i < count; ++i)
    bands.push_back({kLumaRows[i].video, kChromaRows[i].video, kChromaRows[count - 1 - i].video});

  const auto planes = DecodeJpegPlanes(Encode(MakeYuvBands(GetParam(), bands)));

  ASSERT_TRUE(planes);
  for (size_t i = 0; i < count; ++i) {
    const int band = static_cast<int>(i);
    ExpectWithin(planes->InBand(0, band), kLumaRows[i].full, "Y' " + std::to_string(kLumaRows[i].video));
    ExpectWithin(planes->InBand(1, band), kChromaRows[i].full, "Cb " + std::to_string(kChromaRows[i].video));
    ExpectWithin(planes->InBand(2, band), kChromaRows[count - 1 - i].full,
                 "Cr " + std::to_string(kChromaRows[count - 1 - i].video));
  }
}

// What a viewer shows: video black is 0, video white 255, and a grey of neutral chroma has equal
// red, green and blue.
TEST_P(JpegEncoderRange, GreysDecodeFromBlackToWhiteAndStayGrey) {
  std::vector<Yuv> bands;
  for (const LevelRow& row : kLumaRows) bands.push_back({row.video, 128, 128});

  const auto decoded = DecodeJpeg(Encode(MakeYuvBands(GetParam(), bands)));

  ASSERT_TRUE(decoded);
  for (size_t i = 0; i < std::size(kLumaRows); ++i)
    for (int channel = 0; channel < 3; ++channel)
      ExpectWithin(decoded->InBand(channel, static_cast<int>(i)), kLumaRows[i].full,
                   "Y' " + std::to_string(kLumaRows[i].video) + " channel " + std::to_string(channel));
}

INSTANTIATE_TEST_SUITE_P(VideoRangeLayouts, JpegEncoderRange, ::testing::Values(RawLayout::Yuy2, RawLayout::I420),
                         [](const auto& info) { return std::string(LayoutName(info.param)); });

// RGB is full range already: stretching it too would crush the darks and burn the lights.
TEST(JpegEncoder, KeepsTheLevelsOfBgr24) {
  const int greys[] = {0, 3, 40, 128, 191, 252, 255};
  JpegEncoder encoder;
  std::span<const BYTE> jpeg;
  ASSERT_EQ(S_OK, encoder.Encode(MakeGreyBgrBands(greys).View(), 90, &jpeg));

  const auto decoded = DecodeJpeg(jpeg);

  ASSERT_TRUE(decoded);
  for (size_t i = 0; i < std::size(greys); ++i)
    for (int channel = 0; channel < 3; ++channel)
      ExpectWithin(decoded->InBand(channel, static_cast<int>(i)), greys[i],
                   "grey " + std::to_string(greys[i]) + " channel " + std::to_string(channel));
}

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
