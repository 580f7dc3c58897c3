// The frame-rate meter: the rate over the last second of frames shown.
#include "media/filters/video_renderer/frame_rate_meter.h"

#include <gtest/gtest.h>

#include <vector>

namespace ombrix::media {
namespace {

using std::chrono::milliseconds;
using Clock = FrameRateMeter::Clock;

// Feeds the meter a list of frame times and checks the rate it gives at a chosen moment, in
// hundredths of a frame per second. Times are milliseconds after a fixed zero point, so nothing
// waits on a real clock.
struct RateCase {
  const char* name;
  std::vector<int> shownAtMs;
  int nowMs;
  int hundredths;
};

// Without this, gtest prints a failing case as raw bytes.
void PrintTo(const RateCase& c, std::ostream* out) { *out << c.name; }

class FrameRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(FrameRate, CountsTheFramesOfTheLastSecond) {
  const RateCase& c = GetParam();
  const Clock::time_point zero{};
  FrameRateMeter meter;
  for (int at : c.shownAtMs) meter.FrameShown(zero + milliseconds(at));
  EXPECT_EQ(meter.RateHundredths(zero + milliseconds(c.nowMs)), c.hundredths);
}

// Every(200, 6, 2000) gives 2000, 2200 and so on to 3000, so its last frame falls exactly on that
// case's nowMs.
std::vector<int> Every(int intervalMs, int count, int fromMs = 0) {
  std::vector<int> times;
  for (int i = 0; i < count; ++i) times.push_back(fromMs + i * intervalMs);
  return times;
}

// The rate comes from the spacing of the frames: 33 ms apart is 100000 / 33 = 3030, where counting
// the 30 frames between 980 and 1980 ms would give 3000. A single frame has no spacing and gives
// 0. The stopped stream's last frame is at 957 ms, over a second before 3000.
INSTANTIATE_TEST_SUITE_P(
    Streams, FrameRate,
    ::testing::Values(RateCase{"NothingShown", {}, 1000, 0}, RateCase{"OneFrame", {500}, 600, 0},
                      RateCase{"ThirtyFps", Every(33, 60), 60 * 33, 3030},
                      RateCase{"TenFps", Every(100, 25), 2400, 1000},
                      RateCase{"OnlyTheLastSecondCounts", [] {
                                 std::vector<int> t = Every(10, 100);   // 100 fps for a second
                                 auto slow = Every(200, 6, 2000);      // then 5 fps
                                 t.insert(t.end(), slow.begin(), slow.end());
                                 return t;
                               }(), 3000, 500},
                      RateCase{"StoppedStreamFallsToZero", Every(33, 30), 3000, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The ten frames, 0 to 450 ms, all lie within the second before 500, so a 0 can come only from
// Reset.
TEST(FrameRateMeter, ResetForgetsEverything) {
  FrameRateMeter meter;
  const Clock::time_point zero{};
  for (int i = 0; i < 10; ++i) meter.FrameShown(zero + milliseconds(i * 50));
  meter.Reset();
  EXPECT_EQ(meter.RateHundredths(zero + milliseconds(500)), 0);
}

}  // namespace
}  // namespace ombrix::media
