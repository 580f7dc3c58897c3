// The frame converter through both back ends: known colours, round trips, scaling, odd sizes,
// padded and upward rows, buffer checks and MJPG decoding.
#include "media/filters/color_converter/frame_converter.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/media/filters/color_converter/pictures/test_pictures.h"

namespace ombrix::media {
namespace {

using testing::Rgb;
using testing::Yuv;
using Bytes = std::vector<std::uint8_t>;

// Works for raw formats of a valid size only; MJPG and refused sizes have no layout to take the
// size from.
std::size_t BytesOf(const PictureFormat& format) { return PlaneLayoutOf(format)->bytes; }

// Converts a whole packed picture; fails the test when the conversion does.
Bytes Converted(const Bytes& source, const PictureFormat& from, const PictureFormat& to) {
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
  // function that returns one. Without a converter the result is empty, so tests that read pixels
  // from it check its size first.
  auto converter = FrameConverter::Create(from, to);
  EXPECT_TRUE(converter) << PixelFormatName(from.pixels) << " to " << PixelFormatName(to.pixels);
  if (!converter) return {};
  Bytes target(BytesOf(to));
  EXPECT_EQ(converter->Convert(source, target), ConvertStatus::Ok);
  return target;
}

void ExpectNear(const Rgb& actual, const Rgb& expected, int tolerance, const std::string& where) {
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(actual[c], expected[c], tolerance) << where << ": got " << actual << ", want " << expected;
  }
}

// --- Known colours --------------------------------------------------------------------------

struct ColourCase {
  const char* name;
  PixelFormat source;
  // Luma runs from 16 to 235 and chroma is neutral at 128: I420Grey has Y 126, and (126 - 16) *
  // 255 / 219 is about 128.
  Yuv yuv;
  Rgb rgb;
};

void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.name; }

class KnownColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(KnownColours, BecomeTheirRgbValues) {
  const ColourCase& c = GetParam();
  const PictureFormat from{c.source, 16, 8};
  // Sources other than Yuy2 are filled as I420, so a case with a third format needs its own
  // filling here.
  const Bytes source = c.source == PixelFormat::Yuy2 ? testing::SolidYuy2(16, 8, c.yuv) : testing::SolidI420(16, 8, c.yuv);
  const Bytes rgb = Converted(source, from, {PixelFormat::Rgb24, 16, 8});
  ASSERT_EQ(rgb.size(), 16u * 8 * 3);
  // Checked at every pixel, edges included, since a solid picture must stay solid. The tolerance
  // of 4 leaves room for rounding: for Yuy2Red, 1.164 * (81 - 16) + 1.596 * (240 - 128) gives
  // about 254 for red, not 255.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) ExpectNear(testing::RgbAt(rgb, 16, x, y), c.rgb, 4, std::to_string(x) + "," + std::to_string(y));
  }
}

// BT.601 video-range values.
INSTANTIATE_TEST_SUITE_P(Blocks, KnownColours,
                         ::testing::Values(ColourCase{"Yuy2White", PixelFormat::Yuy2, {235, 128, 128}, {255, 255, 255}},
                                           ColourCase{"Yuy2Black", PixelFormat::Yuy2, {16, 128, 128}, {0, 0, 0}},
                                           ColourCase{"Yuy2Red", PixelFormat::Yuy2, {81, 90, 240}, {255, 0, 0}},
                                           ColourCase{"Yuy2Green", PixelFormat::Yuy2, {145, 54, 34}, {0, 255, 0}},
                                           ColourCase{"Yuy2Blue", PixelFormat::Yuy2, {41, 240, 110}, {0, 0, 255}},
                                           ColourCase{"I420Red", PixelFormat::I420, {81, 90, 240}, {255, 0, 0}},
                                           ColourCase{"I420Grey", PixelFormat::I420, {126, 128, 128}, {128, 128, 128}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct VideoRangeCase {
  const char* name;
  PixelFormat target;
  std::size_t yAt, uAt, vAt;  // bytes of the first pixel's Y, U and V in an 8x2 picture
};

void PrintTo(const VideoRangeCase& c, std::ostream* out) { *out << c.name; }

class RgbToYuv : public ::testing::TestWithParam<VideoRangeCase> {};

TEST_P(RgbToYuv, GivesVideoRangeValues) {
  const VideoRangeCase& c = GetParam();
  // By BT.601 red has Y = 16 + 65.5, U = 128 - 37.8 and V = 128 + 112, which is 81, 90 and 240 to
  // within 1. Full-range output would give a luma of about 76 and miss the tolerance of 2.
  const Bytes yuv = Converted(testing::SolidRgb(8, 2, {255, 0, 0}), {PixelFormat::Rgb24, 8, 2}, {c.target, 8, 2});
  ASSERT_EQ(yuv.size(), BytesOf({c.target, 8, 2}));
  EXPECT_NEAR(yuv[c.yAt], 81, 2);
  EXPECT_NEAR(yuv[c.uAt], 90, 2);
  EXPECT_NEAR(yuv[c.vAt], 240, 2);
}

// YUY2 stores Y U Y V, so the first pixel's chroma sits at bytes 1 and 3. An 8x2 I420 picture has
// 16 luma bytes, then 4 of U and 4 of V, so these start at 16 and 20.
INSTANTIATE_TEST_SUITE_P(Red, RgbToYuv,
                         ::testing::Values(VideoRangeCase{"Yuy2", PixelFormat::Yuy2, 0, 1, 3},
                                           VideoRangeCase{"I420", PixelFormat::I420, 0, 16, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Round trips and scaling --------------------------------------------------------------

struct RoundTripCase {
  const char* name;
  PixelFormat via;
  int width;
  int height;
};

void PrintTo(const RoundTripCase& c, std::ostream* out) { *out << c.name; }

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, RgbComesBackWithinTolerance) {
  const RoundTripCase& c = GetParam();
  const PictureFormat rgb{PixelFormat::Rgb24, c.width, c.height};
  const PictureFormat via{c.via, c.width, c.height};
  const Bytes original = testing::RgbQuadrants(c.width, c.height);
  // Both ways run through the converter, so an error that the way back undoes would not show here;
  // KnownColours and RgbToYuv check each direction on its own.
  const Bytes back = Converted(Converted(original, rgb, via), via, rgb);
  ASSERT_EQ(back.size(), original.size());
  // libswscale's chroma filters reach two pixels across a colour edge, three vertically for I420.
  EXPECT_LE(testing::MaxRgbDifference(original, back, c.width, c.height, 3), 6);
}

// 34x17 is fine for YUY2, which halves chroma only across, while I420 halves it both ways and
// needs even heights too. With Rgb24 as the middle format neither step changes the format.
INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip,
                         ::testing::Values(RoundTripCase{"Yuy2_640x480", PixelFormat::Yuy2, 640, 480},
                                           RoundTripCase{"I420_640x480", PixelFormat::I420, 640, 480},
                                           RoundTripCase{"Yuy2_OddHeight_34x17", PixelFormat::Yuy2, 34, 17},
                                           RoundTripCase{"I420_176x144", PixelFormat::I420, 176, 144},
                                           RoundTripCase{"Rgb24_Copy_7x5", PixelFormat::Rgb24, 7, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrameConverterRoundTrip, Yuy2ThroughI420KeepsLuma) {
  const PictureFormat yuy2{PixelFormat::Yuy2, 64, 48};
  const PictureFormat i420{PixelFormat::I420, 64, 48};
  Bytes original(BytesOf(yuy2));
  // Steps over the luma bytes, which are the even ones. The ramp runs from 16 to 215, inside video
  // range, and starts over after 200 pixels: byte 398 holds 215 and byte 400 holds 16.
  for (std::size_t i = 0; i < original.size(); i += 2) {
    original[i] = static_cast<std::uint8_t>(16 + (i / 2) % 200);  // luma ramp
    original[i + 1] = 128;
  }
  const Bytes back = Converted(Converted(original, yuy2, i420), i420, yuy2);
  ASSERT_EQ(back.size(), original.size());
  // Luma only: I420 keeps one Y for each pixel, as YUY2 does, so no more than rounding may change
  // it, while chroma is resampled on the way.
  for (std::size_t i = 0; i < original.size(); i += 2) ASSERT_NEAR(back[i], original[i], 1) << "luma byte " << i;
}

struct ScaleCase {
  const char* name;
  PixelFormat source;
  int fromWidth, fromHeight, toWidth, toHeight;
};

void PrintTo(const ScaleCase& c, std::ostream* out) { *out << c.name; }

class Scaling : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(Scaling, KeepsTheQuadrantPattern) {
  const ScaleCase& c = GetParam();
  const PictureFormat rgbSource{PixelFormat::Rgb24, c.fromWidth, c.fromHeight};
  const PictureFormat source{c.source, c.fromWidth, c.fromHeight};
  // First brought into the source format at full size, so the scaling happens in the second
  // conversion alone. For an Rgb24 source this step changes neither format nor size.
  const Bytes pattern = Converted(testing::RgbQuadrants(c.fromWidth, c.fromHeight), rgbSource, source);
  const Bytes scaled = Converted(pattern, source, {PixelFormat::Rgb24, c.toWidth, c.toHeight});
  ASSERT_EQ(scaled.size(), static_cast<std::size_t>(c.toWidth) * c.toHeight * 3);
  // Quarter and three-quarter points: the middle of each quadrant.
  for (int qy : {c.toHeight / 4, c.toHeight * 3 / 4}) {
    // For 160x120 the points are (40, 30), (120, 30), (40, 90) and (120, 90), far from the edges
    // where scaling blends neighbouring colours.
    for (int qx : {c.toWidth / 4, c.toWidth * 3 / 4}) {
      ExpectNear(testing::RgbAt(scaled, c.toWidth, qx, qy), testing::QuadrantAt(qx, qy, c.toWidth, c.toHeight), 8,
                 std::to_string(qx) + "," + std::to_string(qy));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, Scaling,
                         ::testing::Values(ScaleCase{"Yuy2Halved", PixelFormat::Yuy2, 640, 480, 320, 240},
                                           ScaleCase{"Yuy2ToDestination160x120", PixelFormat::Yuy2, 640, 480, 160, 120},
                                           ScaleCase{"I420Doubled", PixelFormat::I420, 176, 144, 352, 288},
                                           ScaleCase{"RgbStretchedUnevenly", PixelFormat::Rgb24, 64, 48, 100, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Formats refused, layouts -------------------------------------------------------------

struct RefusedCase {
  const char* name;
  PictureFormat from;
  PictureFormat to;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class Refused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(Refused, MakesNoConverter) {
  const RefusedCase& c = GetParam();
  // CanConvert and Create have to agree, so that a caller can rely on the check before it asks for
  // a converter.
  EXPECT_FALSE(CanConvert(c.from, c.to));
  EXPECT_EQ(FrameConverter::Create(c.from, c.to), nullptr);
}

// A valid format for the other side of each bad pair, so that only the side under test can be the
// cause of the refusal.
constexpr PictureFormat kVga{PixelFormat::Rgb24, 640, 480};

// Each bad side breaks one rule at a time: I420OddWidth has an even height and I420OddHeight an
// even width, and TooWide uses Rgb24, which has no rule about even sizes. MjpgTarget has a valid
// size; compressed pictures are accepted as a source only.
INSTANTIATE_TEST_SUITE_P(
    BadPairs, Refused,
    ::testing::Values(RefusedCase{"ZeroWidth", {PixelFormat::Yuy2, 0, 480}, kVga},
                      RefusedCase{"NegativeHeight", {PixelFormat::I420, 640, -480}, kVga},
                      RefusedCase{"TargetZeroHeight", kVga, {PixelFormat::I420, 640, 0}},
                      RefusedCase{"TooWide", {PixelFormat::Rgb24, kMaxPictureDimension + 1, 2}, kVga},
                      RefusedCase{"Yuy2OddWidthSource", {PixelFormat::Yuy2, 641, 480}, kVga},
                      RefusedCase{"Yuy2OddWidthTarget", kVga, {PixelFormat::Yuy2, 3, 2}},
                      RefusedCase{"I420OddWidth", {PixelFormat::I420, 33, 18}, kVga},
                      RefusedCase{"I420OddHeight", kVga, {PixelFormat::I420, 34, 17}},
                      RefusedCase{"MjpgTarget", kVga, {PixelFormat::Mjpg, 640, 480}}),
    [](const auto& info) { return std::string(info.param.name); });

struct LayoutCase {
  const char* name;
  PictureFormat format;
  int alignment;
  int planes;
  int strides[3];
  std::size_t bytes;
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, GivesPlanesAndSize) {
  const LayoutCase& c = GetParam();
  const auto layout = PlaneLayoutOf(c.format, c.alignment);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->planes, c.planes);
  for (int i = 0; i < c.planes; ++i) EXPECT_EQ(layout->strides[i], c.strides[i]) << "plane " << i;
  EXPECT_EQ(layout->bytes, c.bytes);
}

// I420 has one sample of each chroma plane for a 2x2 block, so 640x480 takes 307200 + 2 * 76800 =
// 460800 bytes. An RGB24 row of 33 pixels is 99 bytes, rounded up to 100 with an alignment of 4,
// as Windows bitmaps want.
INSTANTIATE_TEST_SUITE_P(
    Formats, Layout,
    ::testing::Values(LayoutCase{"Yuy2", {PixelFormat::Yuy2, 640, 480}, 1, 1, {1280}, 640u * 480 * 2},
                      LayoutCase{"I420", {PixelFormat::I420, 640, 480}, 1, 3, {640, 320, 320}, 640u * 480 * 3 / 2},
                      LayoutCase{"I420Qcif", {PixelFormat::I420, 176, 144}, 1, 3, {176, 88, 88}, 176u * 144 * 3 / 2},
                      LayoutCase{"Rgb24", {PixelFormat::Rgb24, 33, 2}, 1, 1, {99}, 99u * 2},
                      LayoutCase{"Rgb24DibRows", {PixelFormat::Rgb24, 33, 2}, 4, 1, {100}, 100u * 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameConverterLayout, HasNoneForCompressedOrBadFormats) {
  EXPECT_FALSE(PlaneLayoutOf({PixelFormat::Mjpg, 640, 480}));
  EXPECT_FALSE(PlaneLayoutOf({PixelFormat::Yuy2, 5, 4}));
  // Refused for the alignment alone: the row of 12 bytes is already a multiple of 3.
  EXPECT_FALSE(PlaneLayoutOf({PixelFormat::Rgb24, 4, 4}, 3));
}

// --- Buffers and strides -------------------------------------------------------------------

TEST(FrameConverterBuffers, ShortBuffersAreRefusedAndTheTargetIsUntouched) {
  const PictureFormat from{PixelFormat::Yuy2, 16, 8};
  const PictureFormat to{PixelFormat::Rgb24, 16, 8};
  auto converter = FrameConverter::Create(from, to);
  ASSERT_TRUE(converter);
  const Bytes source = testing::SolidYuy2(16, 8, {235, 128, 128});

  // The source is white, so pixels written would come out near 255 and stand out against the 0x5A
  // filling.
  Bytes target(BytesOf(to), 0x5A);
  // One byte short is enough: sizes must be checked before the first pixel is written, not as rows
  // are reached.
  const Bytes shortSource(source.begin(), source.end() - 1);
  EXPECT_EQ(converter->Convert(shortSource, target), ConvertStatus::SourceTooSmall);
  EXPECT_EQ(target, Bytes(BytesOf(to), 0x5A));

  Bytes shortTarget(BytesOf(to) - 1, 0x5A);
  EXPECT_EQ(converter->Convert(source, shortTarget), ConvertStatus::TargetTooSmall);
  EXPECT_EQ(shortTarget, Bytes(BytesOf(to) - 1, 0x5A));
}

// The same planes with `pad` more bytes at the end of every row.
PlaneLayout WithPaddedRows(PlaneLayout layout, int pad) {
  // Works on its own copy of the layout and places the planes anew, since each one starts where
  // the padded one before it ends. I420 at 34x18 with 20 more bytes gets strides 54, 37 and 37,
  // offsets 0, 972 and 1305, and 1638 bytes in all.
  layout.bytes = 0;
  for (int i = 0; i < layout.planes; ++i) {
    layout.strides[i] += pad;
    layout.offsets[i] = layout.bytes;
    layout.bytes += static_cast<std::size_t>(layout.strides[i]) * layout.rows[i];
  }
  return layout;
}

// Copies the rows of each plane from one layout to another of the same picture; `fill` is what
// the target's padding holds.
Bytes Relaid(const Bytes& picture, const PlaneLayout& from, const PlaneLayout& to, std::uint8_t fill) {
  Bytes out(to.bytes, fill);
  for (int i = 0; i < from.planes; ++i) {
    // The shorter stride is the real row length as long as one of the two layouts is packed, so
    // the same code adds padding and strips it.
    const int rowBytes = std::min(from.strides[i], to.strides[i]);
    for (int row = 0; row < from.rows[i]; ++row) {
      std::copy_n(&picture[from.offsets[i] + static_cast<std::size_t>(row) * from.strides[i]], rowBytes,
                  &out[to.offsets[i] + static_cast<std::size_t>(row) * to.strides[i]]);
    }
  }
  return out;
}

// The planes with their rows in the opposite order.
Bytes RowsFlipped(const Bytes& picture, const PlaneLayout& layout) {
  Bytes out(picture.size());
  for (int i = 0; i < layout.planes; ++i) {
    for (int row = 0; row < layout.rows[i]; ++row) {
      const std::size_t from = layout.offsets[i] + static_cast<std::size_t>(row) * layout.strides[i];
      // Each plane is turned on its own, inside its own part of the buffer: with 18 rows, luma row
      // 0 goes to row 17, and in I420 chroma row 0 goes to row 8.
      const std::size_t to = layout.offsets[i] + static_cast<std::size_t>(layout.rows[i] - 1 - row) * layout.strides[i];
      std::copy_n(&picture[from], layout.strides[i], &out[to]);
    }
  }
  return out;
}

// The quadrant pattern in `format`.
Bytes QuadrantsIn(const PictureFormat& format) {
  const PictureFormat rgb{PixelFormat::Rgb24, format.width, format.height};
  const Bytes pattern = testing::RgbQuadrants(format.width, format.height);
  // Made with the converter itself, so tests that use it compare one conversion with another and
  // do not judge colours.
  return format.pixels == PixelFormat::Rgb24 ? pattern : Converted(pattern, rgb, format);
}

struct LayoutPairCase {
  const char* name;
  PictureFormat from;
  PictureFormat to;
};

void PrintTo(const LayoutPairCase& c, std::ostream* out) { *out << c.name; }

// Every raw pair at one size (odd heights and widths where the formats allow them; 17 rows are
// not a whole number of the row chunks that go through ARGB), and scaling for the other back end.
const LayoutPairCase kLayoutPairs[] = {
    {"Yuy2ToRgb24_34x17", {PixelFormat::Yuy2, 34, 17}, {PixelFormat::Rgb24, 34, 17}},
    {"Yuy2ToI420_34x18", {PixelFormat::Yuy2, 34, 18}, {PixelFormat::I420, 34, 18}},
    {"Yuy2Copy_34x17", {PixelFormat::Yuy2, 34, 17}, {PixelFormat::Yuy2, 34, 17}},
    {"I420ToRgb24_34x18", {PixelFormat::I420, 34, 18}, {PixelFormat::Rgb24, 34, 18}},
    {"I420ToYuy2_34x18", {PixelFormat::I420, 34, 18}, {PixelFormat::Yuy2, 34, 18}},
    {"I420Copy_34x18", {PixelFormat::I420, 34, 18}, {PixelFormat::I420, 34, 18}},
    {"Rgb24ToI420_34x18", {PixelFormat::Rgb24, 34, 18}, {PixelFormat::I420, 34, 18}},
    {"Rgb24ToYuy2_34x17", {PixelFormat::Rgb24, 34, 17}, {PixelFormat::Yuy2, 34, 17}},
    {"Rgb24Copy_33x7", {PixelFormat::Rgb24, 33, 7}, {PixelFormat::Rgb24, 33, 7}},
    {"Yuy2ToRgb24Halved_64x48", {PixelFormat::Yuy2, 64, 48}, {PixelFormat::Rgb24, 32, 24}},
    {"Rgb24ToI420Halved_64x48", {PixelFormat::Rgb24, 64, 48}, {PixelFormat::I420, 32, 24}},
};

const LayoutPairCase& PairNamed(std::string_view name) {
  // Gives a reference into the static array; a name that is not in it gives the first pair. Runs
  // while the UpwardRows cases are set up, before main, so kLayoutPairs must stay defined above
  // them.
  const auto* pair = std::find_if(std::begin(kLayoutPairs), std::end(kLayoutPairs),
                                  [name](const LayoutPairCase& c) { return c.name == name; });
  return pair != std::end(kLayoutPairs) ? *pair : kLayoutPairs[0];
}

class PaddedRows : public ::testing::TestWithParam<LayoutPairCase> {};

TEST_P(PaddedRows, GiveThePackedResultAndLeaveThePaddingAlone) {
  const LayoutPairCase& c = GetParam();
  const PlaneLayout packedFrom = *PlaneLayoutOf(c.from);
  const PlaneLayout packedTo = *PlaneLayoutOf(c.to);
  // Different padding on the two sides, so a stride taken from the wrong side shows.
  const PlaneLayout paddedFrom = WithPaddedRows(packedFrom, 20);
  const PlaneLayout paddedTo = WithPaddedRows(packedTo, 12);
  const Bytes source = QuadrantsIn(c.from);
  const Bytes paddedSource = Relaid(source, packedFrom, paddedFrom, 0xEE);  // padding is noise

  auto converter = FrameConverter::Create(c.from, c.to);
  ASSERT_TRUE(converter);
  Bytes packed(packedTo.bytes);
  ASSERT_EQ(converter->Convert(source, packed), ConvertStatus::Ok);
  Bytes padded(paddedTo.bytes, 0x5A);
  ASSERT_EQ(converter->Convert(*ViewOf(std::span<const std::uint8_t>(paddedSource), paddedFrom),
                               *ViewOf(std::span(padded), paddedTo)),
            ConvertStatus::Ok);
  // Stripping the padding must give the packed picture. Then the packed picture is laid out with
  // 0x5A in the gaps and must match the whole buffer, so a changed byte past a row's end fails.
  EXPECT_EQ(Relaid(padded, paddedTo, packedTo, 0), packed);
  EXPECT_EQ(padded, Relaid(packed, packedTo, paddedTo, 0x5A)) << "the target's padding was written";
}

INSTANTIATE_TEST_SUITE_P(Pairs, PaddedRows, ::testing::ValuesIn(kLayoutPairs),
                         [](const auto& info) { return std::string(info.param.name); });

// The side of the conversion whose rows lie in memory from the bottom up; the other side stays
// top-down.
enum class Reversed { Source, Target };

struct ReversedCase {
  LayoutPairCase pair;
  Reversed side;
};

void PrintTo(const ReversedCase& c, std::ostream* out) {
  *out << c.pair.name << (c.side == Reversed::Source ? "_SourceUpwards" : "_TargetUpwards");
}

class UpwardRows : public ::testing::TestWithParam<ReversedCase> {};

// A bottom-up picture read or written through a negative stride is the same picture upside down.
TEST_P(UpwardRows, FlipThePicture) {
  const ReversedCase& c = GetParam();
  const PlaneLayout from = *PlaneLayoutOf(c.pair.from);
  const PlaneLayout to = *PlaneLayoutOf(c.pair.to);
  const bool sourceUpwards = c.side == Reversed::Source;
  const Bytes source = QuadrantsIn(c.pair.from);
  // A source read upwards is stored upside down first, so the two turns cancel out and the target
  // must equal the straight result.
  const Bytes stored = sourceUpwards ? RowsFlipped(source, from) : source;

  auto converter = FrameConverter::Create(c.pair.from, c.pair.to);
  ASSERT_TRUE(converter);
  Bytes straight(to.bytes);
  ASSERT_EQ(converter->Convert(source, straight), ConvertStatus::Ok);
  Bytes target(to.bytes);
  const ConstPicture sourceView = *ViewOf(std::span<const std::uint8_t>(stored), from);
  const Picture targetView = *ViewOf(std::span(target), to);
  // Only one side is reversed in a case, since reversing both would cancel out. A reversed target
  // receives the picture's top row in the last row of its memory, so its bytes must equal the
  // straight result with the rows flipped.
  ASSERT_EQ(converter->Convert(sourceUpwards ? RowsReversed(sourceView, from) : sourceView,
                               sourceUpwards ? targetView : RowsReversed(targetView, to)),
            ConvertStatus::Ok);
  EXPECT_EQ(target, sourceUpwards ? straight : RowsFlipped(straight, to));
}

// Upward targets are the renderer's bottom-up frames, upward sources bottom-up RGB from a camera.
INSTANTIATE_TEST_SUITE_P(
    Pairs, UpwardRows,
    ::testing::Values(ReversedCase{PairNamed("Rgb24Copy_33x7"), Reversed::Target},
                      ReversedCase{PairNamed("Yuy2ToRgb24_34x17"), Reversed::Target},
                      ReversedCase{PairNamed("I420ToRgb24_34x18"), Reversed::Target},
                      ReversedCase{PairNamed("Yuy2ToRgb24Halved_64x48"), Reversed::Target},
                      ReversedCase{PairNamed("Rgb24ToI420_34x18"), Reversed::Source},
                      ReversedCase{PairNamed("Rgb24ToYuy2_34x17"), Reversed::Source},
                      ReversedCase{PairNamed("Yuy2ToI420_34x18"), Reversed::Source}),
    [](const auto& info) {
      // PrintTo adds the side to the pair's name, as in Rgb24Copy_33x7_TargetUpwards, so one pair
      // can be used with both sides without clashing names.
      std::ostringstream out;
      PrintTo(info.param, &out);
      return out.str();
    });

// --- MJPG ------------------------------------------------------------------------------------

struct JpegCase {
  const char* name;
  int subsampling;
};

void PrintTo(const JpegCase& c, std::ostream* out) { *out << c.name; }

class JpegSource : public ::testing::TestWithParam<JpegCase> {};

TEST_P(JpegSource, DecodesToRgbWithTheColoursKept) {
  constexpr int kWidth = 64, kHeight = 48;
  const Bytes pattern = testing::RgbQuadrants(kWidth, kHeight);
  const Bytes jpeg = testing::JpegOf(pattern, kWidth, kHeight, GetParam().subsampling);
  ASSERT_FALSE(jpeg.empty());
  const Bytes rgb = Converted(jpeg, {PixelFormat::Mjpg, kWidth, kHeight}, {PixelFormat::Rgb24, kWidth, kHeight});
  ASSERT_EQ(rgb.size(), pattern.size());
  // JPEG is lossy and its chroma may be subsampled, so the tolerance is wider than the 6 of the
  // raw round trips.
  EXPECT_LE(testing::MaxRgbDifference(pattern, rgb, kWidth, kHeight, 4), 10);
}

INSTANTIATE_TEST_SUITE_P(Samplings, JpegSource,
                         ::testing::Values(JpegCase{"Yuv420", TJSAMP_420}, JpegCase{"Yuv422", TJSAMP_422},
                                           JpegCase{"Yuv444", TJSAMP_444}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrameConverterJpeg, FullRangeWhiteBecomesVideoRangeLuma) {
  const Bytes jpeg = testing::JpegOf(testing::SolidRgb(16, 16, {255, 255, 255}), 16, 16, TJSAMP_422);
  const Bytes i420 = Converted(jpeg, {PixelFormat::Mjpg, 16, 16}, {PixelFormat::I420, 16, 16});
  ASSERT_EQ(i420.size(), 16u * 16 * 3 / 2);
  // JPEG keeps white at luma 255, while I420 here is video range with white at 235; a plain copy
  // of the plane would give 255. Byte 256 is the first of the U plane, neutral at 128.
  EXPECT_NEAR(i420[0], 235, 2);
  EXPECT_NEAR(i420[16 * 16], 128, 2);
}

TEST(FrameConverterJpeg, OneConverterFollowsAChangeOfSampling) {
  constexpr int kWidth = 32, kHeight = 32;
  const PictureFormat from{PixelFormat::Mjpg, kWidth, kHeight};
  const PictureFormat to{PixelFormat::Rgb24, kWidth, kHeight};
  auto converter = FrameConverter::Create(from, to);
  ASSERT_TRUE(converter);
  const Bytes pattern = testing::RgbQuadrants(kWidth, kHeight);
  // Goes to another sampling and back, so whatever the converter set up for one sampling must not
  // spoil the next.
  for (int sampling : {TJSAMP_420, TJSAMP_444, TJSAMP_420}) {
    Bytes rgb(BytesOf(to));
    ASSERT_EQ(converter->Convert(testing::JpegOf(pattern, kWidth, kHeight, sampling), rgb), ConvertStatus::Ok);
    EXPECT_LE(testing::MaxRgbDifference(pattern, rgb, kWidth, kHeight, 4), 10) << "sampling " << sampling;
  }
}

TEST(FrameConverterJpeg, BadPicturesAreRefusedAndLeaveTheTargetAlone) {
  const PictureFormat from{PixelFormat::Mjpg, 32, 16};
  const PictureFormat to{PixelFormat::Rgb24, 32, 16};
  auto converter = FrameConverter::Create(from, to);
  ASSERT_TRUE(converter);
  const Bytes good = testing::JpegOf(testing::RgbQuadrants(32, 16), 32, 16, TJSAMP_422);
  // A proper JPEG, refused only because its 16x16 does not match the 32x16 the converter was made
  // for.
  const Bytes otherSize = testing::JpegOf(testing::RgbQuadrants(16, 16), 16, 16, TJSAMP_422);
  const Bytes noise(good.size(), 0x37);
  // Twenty bytes reach past the start marker but end before the picture data.
  const Bytes headerOnly(good.begin(), good.begin() + 20);

  const std::pair<const Bytes*, ConvertStatus> cases[] = {
      {&otherSize, ConvertStatus::WrongSize},
      {&noise, ConvertStatus::Undecodable},
      {&headerOnly, ConvertStatus::Undecodable},
  };
  for (const auto& [jpeg, status] : cases) {
    Bytes target(BytesOf(to), 0x5A);
    EXPECT_EQ(converter->Convert(*jpeg, target), status) << ConvertStatusName(status);
    EXPECT_EQ(target, Bytes(BytesOf(to), 0x5A)) << ConvertStatusName(status);
  }
  Bytes target(BytesOf(to));
  EXPECT_EQ(converter->Convert(Bytes{}, target), ConvertStatus::Undecodable);
  // Same converter as in the loop: after four refusals it must still decode a good picture.
  EXPECT_EQ(converter->Convert(good, target), ConvertStatus::Ok) << "a bad picture does not spoil the next";
}

TEST(FrameConverterJpeg, ACutTailStillDecodesOrIsRefusedCleanly) {
  const Bytes good = testing::JpegOf(testing::RgbQuadrants(64, 48), 64, 48, TJSAMP_420);
  auto converter = FrameConverter::Create({PixelFormat::Mjpg, 64, 48}, {PixelFormat::Rgb24, 64, 48});
  ASSERT_TRUE(converter);
  Bytes target(64u * 48 * 3);
  // A JPEG ends with a two-byte end marker, so the second length drops just that, while the first
  // loses about half of the data. A decoder may fill in what is missing, so both Ok and
  // Undecodable are accepted, and the target's content is not checked.
  for (std::size_t keep : {good.size() / 2, good.size() - 2}) {
    const ConvertStatus status = converter->Convert(Bytes(good.begin(), good.begin() + keep), target);
    EXPECT_TRUE(status == ConvertStatus::Ok || status == ConvertStatus::Undecodable) << ConvertStatusName(status);
  }
}

}  // namespace
}  // namespace ombrix::media
