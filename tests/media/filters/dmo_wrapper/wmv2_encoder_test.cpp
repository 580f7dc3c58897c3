/*
 * Checks the encoder without a filter graph around it: the parameters derived from a format, the
 * rules for opening, the codec data, and whole sequences encoded and decoded again. The round trip
 * passes each synthetic picture to the encoder and its packet straight to the decoder, which is
 * built with the encoder's extradata and compares the result with that picture. EncodePicture
 * needs a PictureToFill call before it every time.
 */
#include "media/filters/dmo_wrapper/wmv2_encoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "synthetic_picture.h"
#include "wmv2_decoder.h"

namespace ombrix::media {
namespace {

constexpr REFERENCE_TIME k30Fps = 333333;
constexpr REFERENCE_TIME k15Fps = 666666;

// The fields after `accepted` are left at zero in refused cases, where the test returns before
// reading them.
struct ParametersCase {
  const char* name;
  Wmv2Format format;
  bool accepted;
  std::int64_t bitRate = 0;
  int keyFrameInterval = 0;
  int timeBaseNum = 0;
  int timeBaseDen = 0;
};

void PrintTo(const ParametersCase& c, std::ostream* out) { *out << c.name; }

// The accepted rows follow three rules. Bit rate grows with the pixel count from 2,000,000 at 640
// x 480, rounded down: 642 * 481 * 2,000,000 / 307,200 = 2,010,429. The key frame interval is
// about one second of frames but at least 1, as with two-second frames. The time base is the frame
// interval over 10,000,000 in lowest terms: 666,666 / 10,000,000 becomes 333,333 / 5,000,000.
const ParametersCase kParametersCases[] = {
    {"Vga30Fps", {640, 480, k30Fps}, true, 2'000'000, 30, 333333, 10'000'000},
    {"Hd720At30Fps", {1280, 720, k30Fps}, true, 6'000'000, 30, 333333, 10'000'000},
    {"Qcif15Fps", {176, 144, k15Fps}, true, 165'000, 15, 333333, 5'000'000},
    {"ExactTenFpsIsReduced", {320, 240, 1'000'000}, true, 500'000, 10, 1, 10},
    {"TwoSecondFramesAreAllKeyFrames", {640, 480, 20'000'000}, true, 2'000'000, 1, 2, 1},
    {"SmallestPicture", {2, 1, k30Fps}, true, 13, 30, 333333, 10'000'000},
    {"OddHeightIsFine", {642, 481, k30Fps}, true, 2'010'429, 30, 333333, 10'000'000},
    {"LargestPicture", {kMaxWmv2Dimension, kMaxWmv2Dimension, k30Fps}, true, 436'906'666, 30, 333333, 10'000'000},
    {"OddWidthRefused", {641, 480, k30Fps}, false},
    {"WidthOneRefused", {1, 1, k30Fps}, false},
    {"ZeroHeightRefused", {640, 0, k30Fps}, false},
    {"NegativeWidthRefused", {-640, 480, k30Fps}, false},
    {"TooWideRefused", {kMaxWmv2Dimension + 2, 480, k30Fps}, false},
    {"ZeroIntervalRefused", {640, 480, 0}, false},
    {"NegativeIntervalRefused", {640, 480, -k30Fps}, false},
    {"TooLongIntervalRefused", {640, 480, kMaxWmv2FrameInterval + 1}, false},
};

class Wmv2ParametersTest : public ::testing::TestWithParam<ParametersCase> {};

TEST_P(Wmv2ParametersTest, FollowFormat) {
  const ParametersCase& c = GetParam();
  const std::optional<Wmv2Parameters> parameters = Wmv2ParametersFor(c.format);
  ASSERT_EQ(parameters.has_value(), c.accepted);
  if (!c.accepted) return;
  EXPECT_EQ(parameters->width, c.format.width);
  EXPECT_EQ(parameters->height, c.format.height);
  EXPECT_EQ(parameters->bitRate, c.bitRate);
  EXPECT_EQ(parameters->keyFrameInterval, c.keyFrameInterval);
  EXPECT_EQ(parameters->timeBaseNum, c.timeBaseNum);
  EXPECT_EQ(parameters->timeBaseDen, c.timeBaseDen);
}

INSTANTIATE_TEST_SUITE_P(Formats, Wmv2ParametersTest, ::testing::ValuesIn(kParametersCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Records a failure and returns an empty pointer when Open fails, so callers assert the result
// before using it.
std::unique_ptr<Wmv2Encoder> OpenOrFail(const Wmv2Format& format) {
  std::unique_ptr<Wmv2Encoder> encoder;
  EXPECT_EQ(Wmv2Encoder::Open(format, &encoder), S_OK);
  return encoder;
}

TEST(Wmv2EncoderOpen, RefusesAnOddWidthAndLeavesTheOutputAlone) {
  std::unique_ptr<Wmv2Encoder> sentinel = OpenOrFail({640, 480, k30Fps});
  Wmv2Encoder* const before = sentinel.get();
  EXPECT_EQ(Wmv2Encoder::Open({641, 480, k30Fps}, &sentinel), E_INVALIDARG);
  EXPECT_EQ(sentinel.get(), before);
  EXPECT_EQ(Wmv2Encoder::Open({640, 480, k30Fps}, nullptr), E_POINTER);
}

TEST(Wmv2EncoderOpen, ExtradataIsFourBytesCarryingTheRate) {
  std::unique_ptr<Wmv2Encoder> encoder = OpenOrFail({640, 480, k30Fps});
  ASSERT_TRUE(encoder);
  ASSERT_EQ(encoder->extradata().size(), 4u);
  // The first 5 bits are the whole frames per second, the next 11 the bit rate in 1024 b/s.
  const std::uint32_t bits = (std::uint32_t{encoder->extradata()[0]} << 24) | (encoder->extradata()[1] << 16);
  EXPECT_EQ(bits >> 27, 30u);
  EXPECT_EQ((bits >> 16) & 0x7FF, 2'000'000u / 1024);
}

TEST(Wmv2EncoderEncode, NeedsAPictureAskedForFirst) {
  std::unique_ptr<Wmv2Encoder> encoder = OpenOrFail({64, 48, k30Fps});
  ASSERT_TRUE(encoder);
  Wmv2Packet packet;
  EXPECT_EQ(encoder->EncodePicture(0, &packet), E_UNEXPECTED);
  ASSERT_TRUE(encoder->PictureToFill());
  EXPECT_EQ(encoder->EncodePicture(0, &packet), S_OK);
  // The successful call used up the picture, so encoding again without a new PictureToFill is
  // refused.
  EXPECT_EQ(encoder->EncodePicture(0, &packet), E_UNEXPECTED);
}

struct RoundTripCase {
  const char* name;
  Wmv2Format format;
  int frames;
};

void PrintTo(const RoundTripCase& c, std::ostream* out) { *out << c.name; }

class Wmv2RoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

// Every frame decodes with the extradata and looks like its source; key frames come at the
// interval; frame indexes count up while the stream times are passed through as given, even when
// they repeat or step back.
TEST_P(Wmv2RoundTripTest, DecodesCleanlyWithKeyFramesAtTheInterval) {
  const RoundTripCase& c = GetParam();
  std::unique_ptr<Wmv2Encoder> encoder = OpenOrFail(c.format);
  ASSERT_TRUE(encoder);
  const int keyInterval = encoder->parameters().keyFrameInterval;
  testing::SyntheticI420 source(c.format.width, c.format.height);
  testing::Wmv2TestDecoder decoder(c.format.width, c.format.height, encoder->extradata());
  Wmv2Packet packet;
  for (int n = 0; n < c.frames; ++n) {
    // Frame 5 repeats the time of frame 4, and frame 6 returns to the regular grid; the frame
    // index must still count on.
    const REFERENCE_TIME streamTime = (n == 5) ? 4 * c.format.frameInterval : n * c.format.frameInterval;
    // A view into the planes of `source`, valid until the next Frame call, so both encoding and
    // comparing happen within this pass.
    const ConstPicture picture = source.Frame(n);
    ASSERT_EQ(encoder->Encode(picture, streamTime, &packet), S_OK) << "frame " << n;
    EXPECT_EQ(packet.frameIndex, n);
    EXPECT_EQ(packet.streamTime, streamTime);
    EXPECT_EQ(packet.keyFrame, n % keyInterval == 0) << "frame " << n;
    ASSERT_FALSE(packet.bytes.empty());
    EXPECT_TRUE(decoder.DecodeAndCompare(packet.bytes, picture)) << "frame " << n;
  }
  EXPECT_EQ(decoder.decodedFrames(), c.frames);
  for (int plane = 0; plane < 3; ++plane) EXPECT_GT(decoder.Psnr(plane), 30.0) << "plane " << plane;
}

// The lengths run past at least one later key frame: 62 frames at an interval of 30 have them at
// 0, 30 and 60, and 32 frames at 15 have them at 0, 15 and 30.
const RoundTripCase kRoundTripCases[] = {
    {"Vga30Fps", {640, 480, k30Fps}, 62},
    {"OddHeight15Fps", {642, 481, k15Fps}, 32},
    {"Qcif15Fps", {176, 144, k15Fps}, 32},
    // Beyond what the extradata's fields can hold (31 fps, 2047 kb/s): the frames still decode.
    {"Hd720At60Fps", {1280, 720, 166667}, 62},
};

INSTANTIATE_TEST_SUITE_P(Formats, Wmv2RoundTripTest, ::testing::ValuesIn(kRoundTripCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ombrix::media
