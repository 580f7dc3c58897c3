/*
 * Checks the buffering rules as plain functions, without a filter, a graph or a second thread: how
 * many samples to keep for a media type and sample size, and which numbers the events carry. The
 * plan cases are rows of one table run through one parameterized test, so a new limit needs just a
 * new row.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "media/filters/buffering/buffering_events.h"
#include "media/filters/buffering/buffering_plan.h"
#include "tests/media/filters/buffering/doubles/test_media_types.h"

namespace ombrix::media {
namespace {

using testing::PcmType;
using testing::VideoType;

constexpr REFERENCE_TIME k30Fps = 333333;

// The type is a function rather than a value, so a media type is built when its test runs and not
// during static initialization.
struct PlanCase {
  const char* name;
  MediaType (*type)();
  std::size_t sampleBytes;
  std::size_t expected;
};

void PrintTo(const PlanCase& c, std::ostream* out) { *out << c.name; }

// The count is one second divided by the interval, rounded and then limited. 10'000'000 / 166667
// is just under 60 and must give 60, so cutting off the fraction would fail. Thirty full HD
// samples come to 124,416,000 bytes and fit the budget; nine of the 17,694,720-byte frames would
// come to 159,252,480 and do not, so 8 remain.
const PlanCase kPlanCases[] = {
    {"Vga30FpsIsOneSecond", [] { return VideoType(MEDIASUBTYPE_YUY2, 640, 480, k30Fps); }, 640 * 480 * 2, 30},
    {"FullHd30FpsFitsTheBudget", [] { return VideoType(MEDIASUBTYPE_YUY2, 1920, 1080, k30Fps); }, 1920 * 1080 * 2, 30},
    {"HugeFramesAreCutToTheBudget", [] { return VideoType(MEDIASUBTYPE_YUY2, 4096, 2160, k30Fps); }, 4096 * 2160 * 2, 8},
    {"SixtyFps", [] { return VideoType(MEDIASUBTYPE_YUY2, 320, 240, 166667); }, 320 * 240 * 2, 60},
    {"VeryFastIsCapped", [] { return VideoType(MEDIASUBTYPE_YUY2, 160, 120, 10000); }, 160 * 120 * 2, kMaxBufferedSamples},
    {"OneFpsKeepsTheMinimum", [] { return VideoType(MEDIASUBTYPE_YUY2, 640, 480, 10'000'000); }, 640 * 480 * 2, kMinBufferedSamples},
    {"UnknownIntervalIsThirtyFps", [] { return VideoType(MEDIASUBTYPE_YUY2, 640, 480, 0); }, 640 * 480 * 2, 30},
    {"AudioTenthOfASecondBuffers", [] { return PcmType(); }, 4410, 10},
    {"AudioHalfSecondBuffersKeepTheMinimum", [] { return PcmType(); }, 22050, kMinBufferedSamples},
    {"AudioOfUnknownBufferSize", [] { return PcmType(); }, 0, 10},
};

class BufferedSamplesTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(BufferedSamplesTest, AboutOneSecondWithinLimits) {
  const MediaType type = GetParam().type();
  EXPECT_EQ(BufferedSamplesFor(type.Get(), GetParam().sampleBytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Streams, BufferedSamplesTest, ::testing::ValuesIn(kPlanCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BufferingEvents, NumberTheStreamsAsTheApplicationReadsThem) {
  EXPECT_EQ(BufferedStreamOf(VideoType(MEDIASUBTYPE_YUY2, 64, 48, k30Fps).Get()), BufferedStream::Video);
  EXPECT_EQ(BufferedStreamOf(PcmType().Get()), BufferedStream::Audio);

  // The literal numbers pin what the application receives, so renumbering an enum fails here.
  // 12'345'678 units of 100 ns are 1234.5678 ms, and the fraction is dropped.
  EXPECT_EQ(SampleProcessed(BufferedStream::Video, 12'345'678), (BufferingEvent{0x102, 1, 1234}));
  EXPECT_EQ(SampleProcessed(BufferedStream::Audio, 0), (BufferingEvent{0x102, 0, 0}));
  EXPECT_EQ(BufferFull(BufferedStream::Video, DropReason::Limit), (BufferingEvent{0x103, 1, 1}));
  EXPECT_EQ(BufferFull(BufferedStream::Audio, DropReason::OutOfMemory), (BufferingEvent{0x103, 2, 0}));
  EXPECT_EQ(DownstreamError(E_OUTOFMEMORY), (BufferingEvent{0x105, 0, E_OUTOFMEMORY}));
}

}  // namespace
}  // namespace ombrix::media
