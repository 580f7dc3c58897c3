/*
 * Stamps pictures with WriteFrameStripe, reads them back with ReadFrameStripe, and checks which
 * sizes, row orders and brightness levels survive and which error each kind of damage gives. A
 * TestImage owns the bytes and hands out views of them, so tests write through Mutable and read
 * through Const or Flipped. The damage cases write the stamp first, then repaint cells found by
 * BoundsOf, then read. That order matters, because InvertCell decides by what is already painted.
 */
#include "media/filters/camera/stripe/frame_stripe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace ombrix::media::camera {
namespace {

int BytesPerPixel(StripePixels pixels) {
  switch (pixels) {
    case StripePixels::Luma8: return 1;
    case StripePixels::Yuy2: return 2;
    case StripePixels::Rgb24: return 3;
    case StripePixels::Rgb32: return 4;
  }
  return 0;
}

const char* PixelsName(StripePixels pixels) {
  // Picked by the enumerator's numeric value, so this array must keep the order of StripePixels.
  static constexpr const char* kNames[] = {"Luma8", "Yuy2", "Rgb24", "Rgb32"};
  return kNames[static_cast<int>(pixels)];
}

// A picture with a padded stride, filled with a mid-grey so that nothing but the stripe is white
// or black.
struct TestImage {
  // Members are set up in the order they are declared, so stride must stay above bytes, whose size
  // comes from it. A 320x240 Rgb24 row takes 320 * 3 + 12 = 972 bytes.
  TestImage(int width, int height, StripePixels pixels, int padding = 12)
      : width(width), height(height), pixels(pixels),
        stride(static_cast<std::ptrdiff_t>(width) * BytesPerPixel(pixels) + padding),
        bytes(static_cast<std::size_t>(stride) * height, 120) {}

  MutableStripeImage Mutable() { return {bytes.data(), width, height, stride, pixels}; }
  StripeImage Const() const { return {bytes.data(), width, height, stride, pixels}; }
  // The same bytes seen from the last row upwards, as a bottom-up bitmap is handed over.
  StripeImage Flipped() const {
    // Starts at the last stored row; the negative stride then steps back towards the first.
    return {bytes.data() + (height - 1) * stride, width, height, -stride, pixels};
  }
  // For Yuy2 the bytes run Y U Y V, so x * 2 lands on the luma of pixel x; for the RGB formats
  // this is the first of the pixel's bytes.
  std::uint8_t* Pixel(int x, int y) { return bytes.data() + y * stride + x * BytesPerPixel(pixels); }

  int width, height;
  StripePixels pixels;
  std::ptrdiff_t stride;
  std::vector<std::uint8_t> bytes;
};

struct SizeCase {
  int width, height;
  StripePixels pixels;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.width << "x" << c.height << " " << PixelsName(c.pixels); }

class StripeRoundTrip : public testing::TestWithParam<SizeCase> {};

TEST_P(StripeRoundTrip, ReadsBackWhatWasWrittenForEdgeStamps) {
  const SizeCase c = GetParam();
  // Both fields at zero and at their largest value, 2^32 - 1 and 2^40 - 1, plus patterns that set
  // the outermost sequence bits and mix set and clear time bits.
  const FrameStamp stamps[] = {
      {0, 0}, {1, 333333}, {0xFFFFFFFFu, kStripeTimeModulus - 1}, {0x80000001u, 0x5A5A5A5A5Aull}};
  for (const FrameStamp& stamp : stamps) {
    TestImage image(c.width, c.height, c.pixels);
    WriteFrameStripe(image.Mutable(), stamp);
    const StripeReading reading = ReadFrameStripe(image.Const());
    ASSERT_TRUE(reading.ok()) << StripeErrorName(reading.error) << " for sequence " << stamp.sequence;
    EXPECT_EQ(reading.stamp, stamp);
  }
}

TEST_P(StripeRoundTrip, LeavesEverythingAboveTheBandAndThePaddingAlone) {
  const SizeCase c = GetParam();
  TestImage image(c.width, c.height, c.pixels);
  const std::vector<std::uint8_t> before = image.bytes;
  WriteFrameStripe(image.Mutable(), {7, 7});
  const std::size_t rowBytes = static_cast<std::size_t>(c.width) * BytesPerPixel(c.pixels);
  for (int y = 0; y < c.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * image.stride;
    // From StripeTop down the pixels may change, but the 12 padding bytes are compared in each
    // row, the band's included.
    if (y < StripeTop(c.height)) {
      EXPECT_EQ(0, std::memcmp(&before[row], &image.bytes[row], rowBytes)) << "row " << y;
    }
    EXPECT_EQ(0, std::memcmp(&before[row + rowBytes], &image.bytes[row + rowBytes], image.stride - rowBytes))
        << "padding of row " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, StripeRoundTrip,
    testing::Values(SizeCase{176, 144, StripePixels::Yuy2}, SizeCase{320, 240, StripePixels::Yuy2},
                    SizeCase{640, 480, StripePixels::Yuy2}, SizeCase{1280, 720, StripePixels::Yuy2},
                    SizeCase{1920, 1080, StripePixels::Yuy2}, SizeCase{48, 48, StripePixels::Luma8},
                    SizeCase{333, 97, StripePixels::Luma8}, SizeCase{88, 72, StripePixels::Rgb24},
                    SizeCase{641, 481, StripePixels::Rgb32}),
    [](const testing::TestParamInfo<SizeCase>& info) {
      return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_" +
             PixelsName(info.param.pixels);
    });

TEST(StripeReader, ReadsABottomUpImageGivenByItsLastRow) {
  TestImage image(320, 240, StripePixels::Rgb24);
  TestImage flipped(320, 240, StripePixels::Rgb24);
  WriteFrameStripe(image.Mutable(), {42, 4200000});
  // Row y goes to row 239 - y, so the top row lands last, where Flipped begins. Both images have
  // the same stride, so whole rows can be copied.
  for (int y = 0; y < 240; ++y)
    std::memcpy(flipped.bytes.data() + (239 - y) * flipped.stride, image.bytes.data() + y * image.stride,
                static_cast<std::size_t>(image.stride));
  const StripeReading reading = ReadFrameStripe(flipped.Flipped());
  ASSERT_TRUE(reading.ok()) << StripeErrorName(reading.error);
  EXPECT_EQ(reading.stamp, (FrameStamp{42, 4200000}));
}

TEST(StripeReader, ReadsLevelsSqueezedAndShifted) {
  TestImage image(640, 480, StripePixels::Luma8);
  WriteFrameStripe(image.Mutable(), {99, 12345});
  // Halves the contrast and lifts it: 16 becomes 68 and 235 becomes 177. The largest byte, 255,
  // gives 187, so nothing wraps.
  for (std::uint8_t& byte : image.bytes) byte = static_cast<std::uint8_t>(60 + byte / 2);
  const StripeReading reading = ReadFrameStripe(image.Const());
  ASSERT_TRUE(reading.ok()) << StripeErrorName(reading.error);
  EXPECT_EQ(reading.stamp, (FrameStamp{99, 12345}));
}

TEST(StripeWriter, KeepsTheTimeModulo2To40) {
  TestImage image(320, 240, StripePixels::Luma8);
  WriteFrameStripe(image.Mutable(), {5, kStripeTimeModulus + 17});
  EXPECT_EQ(ReadFrameStripe(image.Const()).stamp.streamTime, 17);
}

// Damage that a reader must report rather than misread.
struct DamageCase {
  const char* name;
  bool stripeWritten;
  void (*damage)(TestImage& image);
  StripeError expected;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

struct CellBounds {
  int x0, x1, y0, y1;
};

CellBounds BoundsOf(const TestImage& image, int index) {
  // Cells are numbered row by row. Multiplying before dividing makes one cell's end the next one's
  // start, so there are no gaps when the size does not divide evenly. The edges must agree with
  // where the writer puts its cells.
  const int band = image.height / kStripeBandDivisor;
  const int row = index / kStripeColumns, column = index % kStripeColumns;
  return {column * image.width / kStripeColumns, (column + 1) * image.width / kStripeColumns,
          StripeTop(image.height) + row * band / kStripeRows, StripeTop(image.height) + (row + 1) * band / kStripeRows};
}

// Sets one byte per pixel, which is the whole pixel in the Luma8 image the damage cases use.
void PaintCell(TestImage& image, int index, std::uint8_t luma) {
  const CellBounds cell = BoundsOf(image, index);
  for (int y = cell.y0; y < cell.y1; ++y)
    for (int x = cell.x0; x < cell.x1; ++x) *image.Pixel(x, y) = luma;
}

// Turns a white cell black and a black one white.
void InvertCell(TestImage& image, int index) {
  const CellBounds cell = BoundsOf(image, index);
  // The middle pixel stands for the whole cell, so the stripe must be written already; a cell of
  // the untouched grey, 120, would count as black and turn white.
  const bool white = *image.Pixel((cell.x0 + cell.x1) / 2, (cell.y0 + cell.y1) / 2) > 128;
  PaintCell(image, index, white ? 16 : 235);
}

// A flipped bit leaves a cell that is still clearly black or white, so BadCheck is expected, not
// UnclearCell. A level of 125 lies about halfway between the 16 and 235 of InvertCell. Where the
// marker is hit, NoMarker is expected, even when all the other cells are grey too.
const DamageCase kDamage[] = {
    {"NoStripe", false, [](TestImage&) {}, StripeError::NoMarker},
    {"FlippedSequenceBit", true, [](TestImage& i) { InvertCell(i, 20); }, StripeError::BadCheck},
    {"FlippedTimeBit", true, [](TestImage& i) { InvertCell(i, 60); }, StripeError::BadCheck},
    {"FlippedCrcBit", true, [](TestImage& i) { InvertCell(i, 95); }, StripeError::BadCheck},
    {"GreyCell", true, [](TestImage& i) { PaintCell(i, 50, 125); }, StripeError::UnclearCell},
    {"MarkerCellInverted", true, [](TestImage& i) { InvertCell(i, 1); }, StripeError::NoMarker},
    {"BandCoveredInGrey", true,
     [](TestImage& i) {
       for (int index = 0; index < kStripeRows * kStripeColumns; ++index) PaintCell(i, index, 128);
     },
     StripeError::NoMarker},
};

class DamagedStripe : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedStripe, IsReportedUnreadable) {
  TestImage image(320, 240, StripePixels::Luma8);
  if (GetParam().stripeWritten) WriteFrameStripe(image.Mutable(), {0x12345678u, 987654321});
  GetParam().damage(image);
  EXPECT_EQ(ReadFrameStripe(image.Const()).error, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedStripe, testing::ValuesIn(kDamage),
                         [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

TEST(StripeReader, RefusesPicturesTooSmallForTheCells) {
  TestImage narrow(47, 100, StripePixels::Luma8);
  TestImage low(100, 47, StripePixels::Luma8);
  EXPECT_EQ(ReadFrameStripe(narrow.Const()).error, StripeError::TooSmall);
  EXPECT_EQ(ReadFrameStripe(low.Const()).error, StripeError::TooSmall);
  EXPECT_EQ(ReadFrameStripe(StripeImage{}).error, StripeError::TooSmall);
  const std::vector<std::uint8_t> before = narrow.bytes;
  // The writer must leave a picture it cannot stamp as it was, padding included.
  WriteFrameStripe(narrow.Mutable(), {1, 1});
  EXPECT_EQ(before, narrow.bytes);
}

}  // namespace
}  // namespace ombrix::media::camera
