#include "media/filters/camera/v4l2/range_choices.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace ombrix::media::v4l2 {

// Found by argument-dependent lookup, so it lives in the type's namespace.
inline void PrintTo(const FrameSize& size, std::ostream* os) { *os << size.width << "x" << size.height; }

namespace {

struct SizeCase {
  const char* name;
  v4l2_frmsize_stepwise range;  // min w, max w, step w, min h, max h, step h
  bool continuous;
  std::vector<FrameSize> expected;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

const SizeCase kSizeCases[] = {
    {"QuarterSteps", {160, 640, 160, 120, 480, 120}, false, {{640, 480}, {640, 360}, {320, 240}, {160, 120}}},
    // The maximum is not on the steps: the largest size on them is offered instead.
    {"StepNotDividingRange", {100, 1100, 300, 100, 1100, 300}, false, {{1000, 1000}}},
    // An odd largest width is made even (YUY2 pairs pixels); continuous steps are not read.
    {"ContinuousOddMaximum", {2, 641, 0, 2, 481, 0}, true, {{640, 481}, {640, 480}, {640, 360}, {544, 288},
                                                             {432, 240}, {352, 288}, {320, 240}, {320, 180},
                                                             {320, 176}, {176, 144}, {160, 120}}},
    {"ZeroStep", {160, 640, 0, 120, 480, 120}, false, {}},
    {"MinimumAboveMaximum", {640, 320, 2, 480, 240, 2}, false, {}},
    {"OnlyOddWidths", {161, 161, 2, 120, 120, 2}, false, {}},
};

class V4l2SizesOfRangeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(V4l2SizesOfRangeTest, OffersTheLargestSizeThenCommonSizesOnTheSteps) {
  EXPECT_EQ(GetParam().expected, SizesOfRange(GetParam().range, GetParam().continuous));
}

INSTANTIATE_TEST_SUITE_P(Ranges, V4l2SizesOfRangeTest, testing::ValuesIn(kSizeCases),
                         [](const auto& info) { return info.param.name; });

TEST(V4l2SizesOfRange, AWideContinuousRangeOffersEveryCommonSizeOnce) {
  const std::vector<FrameSize> sizes = SizesOfRange({1, 1920, 1, 1, 1080, 1}, true);
  ASSERT_EQ(21u, sizes.size());
  EXPECT_EQ((FrameSize{1920, 1080}), sizes.front());
  EXPECT_EQ((FrameSize{160, 120}), sizes.back());
}

struct IntervalCase {
  const char* name;
  v4l2_frmival_stepwise range;  // min, max, step
  bool continuous;
  std::vector<unsigned> expectedRates;  // frames a second, as 1/rate intervals
  v4l2_fract fallback;                  // the only interval when expectedRates is empty
};

void PrintTo(const IntervalCase& c, std::ostream* os) { *os << c.name; }

const IntervalCase kIntervalCases[] = {
    {"Continuous", {{1, 30}, {1, 1}, {1, 1}}, true, {30, 25, 20, 15, 10, 5}, {}},
    {"ThirtiethsOfASecond", {{1, 30}, {1, 5}, {1, 30}}, false, {30, 15, 10, 5}, {}},
    // 1/30 s is 333333.3 of these steps, so 30 fps is not on them; 25, 20, 10 and 5 are.
    {"HundredNanosecondSteps", {{333333, 10000000}, {1, 1}, {1, 10000000}}, false, {25, 20, 10, 5}, {}},
    {"FastOnlyFallsBackToTheFastest", {{1, 60}, {1, 40}, {1, 120}}, false, {}, {1, 60}},
    {"ZeroStepTakesAnyInterval", {{1, 25}, {1, 25}, {0, 1}}, false, {25}, {}},
};

class V4l2IntervalsOfRangeTest : public testing::TestWithParam<IntervalCase> {};

TEST_P(V4l2IntervalsOfRangeTest, OffersTheStandardRatesOnTheSteps) {
  const IntervalCase& c = GetParam();
  const std::vector<v4l2_fract> intervals = IntervalsOfRange(c.range, c.continuous);
  std::vector<std::pair<unsigned, unsigned>> actual, expected;
  for (const v4l2_fract& f : intervals) actual.emplace_back(f.numerator, f.denominator);
  for (const unsigned rate : c.expectedRates) expected.emplace_back(1u, rate);
  if (expected.empty()) expected.emplace_back(c.fallback.numerator, c.fallback.denominator);
  EXPECT_EQ(expected, actual);
}

INSTANTIATE_TEST_SUITE_P(Ranges, V4l2IntervalsOfRangeTest, testing::ValuesIn(kIntervalCases),
                         [](const auto& info) { return info.param.name; });

TEST(V4l2IntervalsOfRange, RangesThatMakeNoSenseOfferNothing) {
  EXPECT_TRUE(IntervalsOfRange({{0, 30}, {1, 5}, {1, 30}}, false).empty());
  EXPECT_TRUE(IntervalsOfRange({{1, 30}, {1, 0}, {1, 30}}, true).empty());
  EXPECT_TRUE(IntervalsOfRange({{1, 5}, {1, 30}, {1, 30}}, false).empty());
}

}  // namespace
}  // namespace ombrix::media::v4l2
