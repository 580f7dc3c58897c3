// The file's clock: zero at the first sample, paused stretches left out by the same amount on
// every stream, whichever stream resumes first.
#include "media/filters/asf_mux/writer/file_timeline.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace ombrix::media::asf {
namespace {

constexpr REFERENCE_TIME S = 10'000'000;  // one second
constexpr size_t V = 0;
constexpr size_t A = 1;

// Start and duration are on the clock of the incoming samples, while placed is on the clock of the
// file. Their difference is what the timeline has left out so far.
struct Sample {
  size_t stream;
  REFERENCE_TIME start;
  REFERENCE_TIME duration;
  bool discontinuity;
  REFERENCE_TIME placed;  // expected time in the file
};

// The name also becomes part of the test's name, so it must be unique and use only letters, digits
// and underscores.
struct Scenario {
  const char* name;
  std::vector<Sample> samples;
};

// GoogleTest finds this function by argument type and prints the scenario's name instead of its
// raw bytes.
void PrintTo(const Scenario& scenario, std::ostream* os) { *os << scenario.name; }

class FileTimelineTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(FileTimelineTest, PlacesEachSample) {
  // One timeline serves the whole scenario, because each placement depends on the samples placed
  // before it.
  FileTimeline timeline(2);
  int index = 0;
  for (const Sample& s : GetParam().samples) {
    EXPECT_EQ(timeline.Place(s.stream, s.start, s.duration, s.discontinuity), s.placed) << "sample " << index;
    ++index;
  }
}

// In the second scenario both streams stop at 11 s, which is 1 s in the file. Video resumes at 20
// s and is placed at 1 s, so 19 s are now subtracted: 10 s for the start and 9 s of pause. Audio
// resuming at 20 s must use the same 19 s and not take out the pause again. A late sample from
// before the pause still uses the old 10 s, so 10.5 s is placed at 0.5 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileTimelineTest,
    ::testing::Values(
        Scenario{"AGapWithoutADiscontinuityStays", {{V, 2 * S, S, true, 0}, {V, 3 * S, S, false, S}, {V, 7 * S, S, false, 5 * S}}},
        Scenario{"VideoResumingFirstMovesAudioByTheSamePause",
                 {{V, 10 * S, S, true, 0},
                  {A, 10 * S, S, true, 0},
                  {V, 20 * S, S, true, S},
                  {A, 20 * S, S, true, S},
                  {V, 21 * S, S, false, 2 * S},
                  {A, 21 * S, S, false, 2 * S}}},
        Scenario{"AudioResumingFirstMovesVideoByTheSamePause",
                 {{V, 10 * S, S, true, 0},
                  {A, 10 * S, S, true, 0},
                  {A, 20 * S, S, true, S},
                  {A, 21 * S, S, false, 2 * S},
                  {V, 20 * S, S, true, S}}},
        Scenario{"ThePauseEndsWhereTheLastStreamStopped",
                 {{V, 10 * S, S, true, 0},
                  {A, 10 * S, 3 * S / 2, true, 0},
                  {V, 20 * S, S, true, 3 * S / 2},
                  {A, 20 * S, S, true, 3 * S / 2}}},
        Scenario{"ASampleFromBeforeThePauseArrivingLateKeepsItsPlace",
                 {{V, 10 * S, S, true, 0},
                  {A, 10 * S, S / 2, true, 0},
                  {V, 20 * S, S, true, S},
                  {A, 21 * S / 2, S / 2, false, S / 2},
                  {A, 20 * S, S, true, S}}},
        Scenario{"PausesAddUp",
                 {{V, 10 * S, S, true, 0},
                  {V, 20 * S, S, true, S},
                  {V, 30 * S, S, true, 2 * S},
                  {V, 31 * S, S, false, 3 * S}}},
        Scenario{"ADiscontinuityThatFollowsOnLeavesNothingOut",
                 {{V, 10 * S, S, true, 0}, {A, 10 * S, S, true, 0}, {V, 11 * S, S, true, S}, {A, 11 * S, S, true, S}}},
        Scenario{"AStreamJoiningAfterAPauseTakesTheTimelineAsItStands",
                 {{V, 10 * S, S, true, 0}, {V, 20 * S, S, true, S}, {A, 41 * S / 2, S, true, 3 * S / 2}}}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return info.param.name; });

// With a frame grid a pause leaves out whole frame intervals only, so video resumes on the grid
// of its frames before the pause even when the audio's end set the pause's start.
TEST(FileTimeline, OnAFrameGridAPauseLeavesOutWholeIntervals) {
  constexpr REFERENCE_TIME frame = S / 30;
  FileTimeline timeline(2, frame);
  EXPECT_EQ(timeline.Place(V, 10 * S, frame, true), 0);
  EXPECT_EQ(timeline.Place(A, 10 * S, S / 20, true), 0);                  // ends at 10.05 s
  EXPECT_EQ(timeline.Place(V, 10 * S + 90 * frame, frame, true), 2 * frame);  // a gap of 88.5 frames
  EXPECT_EQ(timeline.Place(A, 10 * S + 90 * frame, S / 20, true), 2 * frame);
}

TEST(FileTimeline, AnUntimedSampleFollowsItsStreamsPreviousOne) {
  FileTimeline timeline(2);
  EXPECT_EQ(timeline.NextStart(V), 0);
  timeline.Place(V, 5 * S, S, true);
  // The answer is on the incoming clock, 5 s plus 1 s, not the 1 s reached in the file. Audio has
  // had no sample, so its next start stays 0.
  EXPECT_EQ(timeline.NextStart(V), 6 * S);
  EXPECT_EQ(timeline.NextStart(A), 0);
}

}  // namespace
}  // namespace ombrix::media::asf
