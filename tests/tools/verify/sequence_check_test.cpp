// How the stripes' numbers and the presentation times together tell lost frames, pauses,
// repeats and late frames apart.
#include "tools/verify/analysis/sequence_check.h"

#include <gtest/gtest.h>

namespace ombrix::tools::verify {
namespace {

constexpr double kNominalMs = 100;

// One frame: its number, its stripe time in nominal slots, its presentation time in slots.
struct F {
  std::uint32_t sequence;
  double streamSlot;
  double fileSlot;
};

std::vector<FrameTime> Frames(std::initializer_list<F> frames) {
  std::vector<FrameTime> out;
  for (const F& f : frames)
    out.push_back({f.fileSlot * kNominalMs,
                   media::camera::FrameStamp{f.sequence, static_cast<std::int64_t>(f.streamSlot * kNominalMs * 10'000)},
                   true});
  return out;
}

struct Case {
  const char* name;
  std::vector<FrameTime> frames;
  std::int64_t missing, repeated, outOfOrder, paused;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SequenceCheck : public ::testing::TestWithParam<Case> {};

TEST_P(SequenceCheck, CountsEachKindOfStep) {
  const StripeFacts facts = CheckSequence(GetParam().frames, kNominalMs);
  ASSERT_TRUE(facts.present);
  EXPECT_EQ(facts.missing, GetParam().missing);
  EXPECT_EQ(facts.repeated, GetParam().repeated);
  EXPECT_EQ(facts.outOfOrder, GetParam().outOfOrder);
  EXPECT_EQ(facts.pausedFrames, GetParam().paused);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SequenceCheck,
    ::testing::Values(Case{"Whole", Frames({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}), 0, 0, 0, 0},
                      // The numbers and the presentation time jump together: two frames lost.
                      Case{"Lost", Frames({{0, 0, 0}, {1, 1, 1}, {4, 4, 4}, {5, 5, 5}}), 2, 0, 0, 0},
                      // The numbers jump, the presentation goes on by one slot: a pause of five frames.
                      Case{"Paused", Frames({{0, 0, 0}, {1, 1, 1}, {7, 7, 2}, {8, 8, 3}}), 0, 0, 0, 5},
                      // A pause whose resumed frame comes two slots on: one lost at the resume, four paused.
                      Case{"PausedAndLost", Frames({{0, 0, 0}, {1, 1, 1}, {7, 7, 3}, {8, 8, 4}}), 1, 0, 0, 4},
                      Case{"Repeated", Frames({{0, 0, 0}, {1, 1, 1}, {1, 1, 2}, {2, 2, 3}}), 0, 1, 0, 0},
                      // Two frames swapped in slot order: one late frame, nothing lost or paused once it came.
                      Case{"SwappedInSlots", Frames({{0, 0, 0}, {2, 2, 1}, {1, 1, 2}, {3, 3, 3}}), 0, 0, 1, 0},
                      // Two frames swapped with their own times: the same verdict.
                      Case{"SwappedWithTimes", Frames({{0, 0, 0}, {2, 2, 2}, {1, 1, 1}, {3, 3, 3}}), 0, 0, 1, 0},
                      // The late frame arrives after a real loss: only the frames that never came stay lost.
                      Case{"LateAfterLoss", Frames({{0, 0, 0}, {4, 4, 4}, {2, 2, 5}, {5, 5, 6}}), 2, 0, 1, 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(SequenceCheckDrift, MeasuredFromEachRunSoAPauseIsNoDrift) {
  // The stripe runs 2 ms per frame slow of the presentation before the pause; after it the
  // stripe's time is 5 slots ahead, which is the pause, not drift.
  const StripeFacts facts =
      CheckSequence(Frames({{0, 0, 0}, {1, 1.02, 1}, {2, 2.04, 2}, {8, 8, 3}, {9, 9, 4}}), kNominalMs);
  EXPECT_NEAR(facts.maxDriftMs, 4, 0.01);
  ASSERT_EQ(facts.events.size(), 1u);
  EXPECT_EQ(facts.events[0].kind, SequenceEvent::Kind::Pause);
  EXPECT_NEAR(facts.events[0].lengthMs, 5 * kNominalMs - 4, 0.01);
}

TEST(SequenceCheckPresence, AStripeNeedsHalfTheFramesToRead) {
  std::vector<FrameTime> frames = Frames({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
  frames[0].stamp.reset();
  frames[1].stamp.reset();
  EXPECT_TRUE(CheckSequence(frames, kNominalMs).present);
  frames[2].stamp.reset();
  const StripeFacts facts = CheckSequence(frames, kNominalMs);
  EXPECT_FALSE(facts.present);
  EXPECT_EQ(facts.unreadable, 3u);
}

}  // namespace
}  // namespace ombrix::tools::verify
