/*
 * Checks how a camera's raw buffers become frames, first at the level of JPEG structure and then
 * through the decoder. The layout tests cover where a picture ends, where its scan starts and
 * whether it brings Huffman tables; the decoder tests build on that to cut off padding, add
 * missing tables and refuse damaged pictures. Samples are encoded at one small size, which is also
 * the negotiated size unless a case needs another. Decode answers with either a frame or a reason
 * for dropping it, so each test checks which of the two it holds before reading it.
 */
#include <gtest/gtest.h>

#include <random>

#include "jpeg_samples.h"
#include "media/filters/camera/v4l2/frame_decoder.h"
#include "media/filters/camera/v4l2/standard_huffman_tables.h"
#include "media/filters/color_converter/jpeg_layout.h"

namespace ombrix::media::v4l2 {
namespace {

using testing::Bytes;
using testing::MakeJpeg;
using testing::WithoutHuffmanTables;

constexpr int kWidth = 64;
constexpr int kHeight = 48;

class V4l2JpegLayoutTest : public ::testing::Test {
 protected:
  const Bytes jpeg_ = MakeJpeg(kWidth, kHeight);
};

TEST_F(V4l2JpegLayoutTest, FindsTheWholePictureItsTablesAndItsScan) {
  ASSERT_FALSE(jpeg_.empty());
  const std::optional<JpegLayout> layout = ReadJpegLayout(jpeg_);
  ASSERT_TRUE(layout);
  EXPECT_EQ(jpeg_.size(), layout->length);
  EXPECT_EQ(testing::OffsetOfScan(jpeg_), layout->firstScan);
  EXPECT_TRUE(layout->hasHuffmanTables);
}

TEST_F(V4l2JpegLayoutTest, EndsAtEndOfImageWhenTheBufferIsPadded) {
  Bytes padded = jpeg_;
  // Zero bytes after the picture stand for the unused rest of a buffer; the length must still be
  // the picture's own.
  padded.insert(padded.end(), 4096, 0);
  const std::optional<JpegLayout> layout = ReadJpegLayout(padded);
  ASSERT_TRUE(layout);
  EXPECT_EQ(jpeg_.size(), layout->length);
}

TEST_F(V4l2JpegLayoutTest, NoCutOfThePictureIsWhole) {
  // Runs from an empty span to one that lacks just the last byte, half of the end-of-image marker.
  for (std::size_t length = 0; length < jpeg_.size(); ++length)
    ASSERT_FALSE(ReadJpegLayout(std::span(jpeg_).first(length))) << "cut at " << length;
}

TEST_F(V4l2JpegLayoutTest, GarbageIsNoPicture) {
  // A fixed seed gives the same noise on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int i = 0; i < 2000; ++i) {
    Bytes noise(1 + random() % 600);
    for (std::uint8_t& byte : noise) byte = static_cast<std::uint8_t>(random());
    noise[0] = 0xFF;
    // The noise starts with FF D8, a JPEG's first marker, so the reader gets past its first check
    // and into the noise. A buffer of one byte has no index 1: 1 % 1 is 0, so the write stays
    // inside it.
    noise[1 % noise.size()] = 0xD8;
    ReadJpegLayout(noise);  // must neither crash nor read past the end (ASan watches)
  }
  EXPECT_FALSE(ReadJpegLayout(Bytes{0xFF, 0xD8, 0xFF, 0xD9}));  // no scan
  EXPECT_FALSE(ReadJpegLayout(Bytes{0x00, 0xD8, 0xFF, 0xD9}));
}

TEST_F(V4l2JpegLayoutTest, StandardTablesPutBackAreTheEncodersOwn) {
  const Bytes stripped = WithoutHuffmanTables(jpeg_);
  // Makes sure that tables were really taken out; otherwise the rest would prove nothing.
  ASSERT_LT(stripped.size(), jpeg_.size());
  const std::optional<JpegLayout> layout = ReadJpegLayout(stripped);
  ASSERT_TRUE(layout);
  EXPECT_FALSE(layout->hasHuffmanTables);
  Bytes restored;
  InsertStandardHuffmanTables(stripped, *layout, &restored);
  EXPECT_EQ(jpeg_, restored);  // the encoder wrote the standard tables, in the same order and place
}

// `stride` matters for YUYV alone, which takes two bytes per pixel: width 4 gives 8 bytes per line
// with the default of 0 and 12 with a stride of 12. A stride below the row's own size is raised to
// it, and for other formats bytesPerLine is 0.
NegotiatedFormat Format(std::uint32_t pixelFormat, int width = kWidth, int height = kHeight, std::uint32_t stride = 0) {
  NegotiatedFormat format;
  format.pixelFormat = pixelFormat;
  format.width = width;
  format.height = height;
  format.bytesPerLine = pixelFormat == V4L2_PIX_FMT_YUYV ? std::max<std::uint32_t>(stride, 2 * width) : 0;
  format.sizeImage = 2 * width * height;
  return format;
}

Bytes Bytes_(std::span<const std::uint8_t> span) { return Bytes(span.begin(), span.end()); }

// Decoding is left to whoever needs pixels: the frame is the JPEG, cut at its EOI.
TEST(V4l2FrameDecoder, PassesAWholeMjpgFrameOnUndecoded) {
  const Bytes jpeg = MakeJpeg(kWidth, kHeight, 128);
  Bytes buffer = jpeg;
  buffer.resize(jpeg.size() + 100, 0);  // a driver's buffer is larger than its frame
  auto decoder = FrameDecoder::Create(Format(V4L2_PIX_FMT_MJPEG));
  ASSERT_TRUE(decoder);
  const auto decoded = decoder->Decode(buffer);
  ASSERT_TRUE(std::holds_alternative<DecodedFrame>(decoded));
  const DecodedFrame& frame = std::get<DecodedFrame>(decoded);
  EXPECT_TRUE(frame.yuy2.empty());
  EXPECT_EQ(jpeg, Bytes_(frame.cameraJpeg));
  // The picture has its own tables, so nothing is added and both views hold the same bytes.
  EXPECT_EQ(jpeg, Bytes_(frame.wholeJpeg));
}

TEST(V4l2FrameDecoder, GivesAFrameWithoutTablesTheStandardOnes) {
  const Bytes jpeg = MakeJpeg(kWidth, kHeight, 200);
  const Bytes stripped = WithoutHuffmanTables(jpeg);
  auto decoder = FrameDecoder::Create(Format(V4L2_PIX_FMT_MJPEG));
  ASSERT_TRUE(decoder);
  const auto decoded = decoder->Decode(stripped);
  ASSERT_TRUE(std::holds_alternative<DecodedFrame>(decoded));
  const DecodedFrame& frame = std::get<DecodedFrame>(decoded);
  EXPECT_EQ(stripped, Bytes_(frame.cameraJpeg));  // the camera's bytes unchanged
  EXPECT_EQ(jpeg, Bytes_(frame.wholeJpeg));
}

struct DropCase {
  const char* name;
  Bytes bytes;
  FrameDrop expected;
};

void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

// Truncated is expected where no whole picture can be found, which includes bytes that are no JPEG
// at all. Undecodable is for pictures that are complete but do not fit: one of 32x24 where 64x48
// was negotiated, or one with an impossible frame header.
std::vector<DropCase> DropCases() {
  const Bytes jpeg = MakeJpeg(kWidth, kHeight);
  Bytes damagedFrameHeader = jpeg;
  for (std::size_t i = 0; i + 4 < damagedFrameHeader.size(); ++i) {
    // FF C0 starts a baseline frame header. Two bytes of length follow the marker, so the sample
    // precision is at offset 4; the loop's bound keeps that offset inside the picture.
    if (damagedFrameHeader[i] == 0xFF && damagedFrameHeader[i + 1] == 0xC0) {
      damagedFrameHeader[i + 4] = 0;  // sample precision 0
      break;
    }
  }
  return {
      {"Empty", {}, FrameDrop::Truncated},
      {"CutShort", Bytes(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2)),
       FrameDrop::Truncated},
      {"NotAJpeg", Bytes(jpeg.size(), 0x55), FrameDrop::Truncated},
      {"OtherSize", MakeJpeg(kWidth / 2, kHeight / 2), FrameDrop::Undecodable},
      {"DamagedFrameHeader", damagedFrameHeader, FrameDrop::Undecodable},
  };
}

class V4l2FrameDropTest : public ::testing::TestWithParam<DropCase> {};

TEST_P(V4l2FrameDropTest, NeverPassesOnACorruptMjpgFrame) {
  auto decoder = FrameDecoder::Create(Format(V4L2_PIX_FMT_MJPEG));
  ASSERT_TRUE(decoder);
  const auto decoded = decoder->Decode(GetParam().bytes);
  ASSERT_TRUE(std::holds_alternative<FrameDrop>(decoded));
  EXPECT_EQ(GetParam().expected, std::get<FrameDrop>(decoded));
}

INSTANTIATE_TEST_SUITE_P(Frames, V4l2FrameDropTest, ::testing::ValuesIn(DropCases()),
                         [](const auto& info) { return info.param.name; });

TEST(V4l2FrameDecoder, PassesYuyvOnAndPacksPaddedRows) {
  constexpr int kW = 4, kH = 3;
  // Each row is 8 bytes of pixels and 4 of padding, 12 in all.
  constexpr std::uint32_t kStride = 2 * kW + 4;
  // The largest pixel byte written below is 2 * 16 + 7 = 39, so an 0xEE in the result could come
  // from nothing but padding.
  Bytes padded(kStride * kH, 0xEE);
  Bytes packed;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < 2 * kW; ++x) {
      padded[y * kStride + x] = static_cast<std::uint8_t>(y * 16 + x);
      packed.push_back(static_cast<std::uint8_t>(y * 16 + x));
    }
  auto paddedDecoder = FrameDecoder::Create(Format(V4L2_PIX_FMT_YUYV, kW, kH, kStride));
  // The last row comes without its padding, 12 * 2 + 8 = 32 bytes instead of 36, and must still
  // count as a whole frame.
  const auto fromPadded = paddedDecoder->Decode(std::span(padded).first(kStride * (kH - 1) + 2 * kW));
  ASSERT_TRUE(std::holds_alternative<DecodedFrame>(fromPadded));
  EXPECT_EQ(packed, Bytes_(std::get<DecodedFrame>(fromPadded).yuy2));
  EXPECT_TRUE(std::get<DecodedFrame>(fromPadded).cameraJpeg.empty());

  auto packedDecoder = FrameDecoder::Create(Format(V4L2_PIX_FMT_YUYV, kW, kH));
  const auto fromPacked = packedDecoder->Decode(packed);
  ASSERT_TRUE(std::holds_alternative<DecodedFrame>(fromPacked));
  // Rows without padding are passed on as a view of the caller's buffer, so that buffer must
  // outlive the decoded frame.
  EXPECT_EQ(packed.data(), std::get<DecodedFrame>(fromPacked).yuy2.data());  // no copy

  // The frame needs 8 * 3 = 24 bytes; with 23 it is dropped rather than passed on short.
  const auto cut = packedDecoder->Decode(std::span(packed).first(packed.size() - 1));
  ASSERT_TRUE(std::holds_alternative<FrameDrop>(cut));
  EXPECT_EQ(FrameDrop::Truncated, std::get<FrameDrop>(cut));
}

}  // namespace
}  // namespace ombrix::media::v4l2
