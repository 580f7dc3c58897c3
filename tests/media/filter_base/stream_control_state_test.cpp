/*
 * Checks the rules by which timed start and stop requests let samples through a pin, with no
 * thread, clock or graph in play. The cases are mostly data: Apply turns each Step of a Scenario
 * into one call, and the parameterized test compares the resulting events, and for samples the
 * flow, with what the step expects. The steps of a scenario share one state object, so each builds
 * on those before it. Separate tests cover what a step does not record: which samples begin a new
 * stretch, and the report of the requests.
 */
#include "media/filter_base/stream_control_state.h"

#include <gtest/gtest.h>

#include <ostream>

#include "media/base/event_codes.h"

namespace ombrix::media {
namespace {

// Start and stop requests come in forms by time: Now passes null, Cancel passes MAXLONGLONG, and
// the other forms pass the time of the step.
enum class Op { StartNow, StartAt, StartCancel, StopNow, StopAt, StopAtSendExtra, StopCancel, Run, Pause, Sample };

constexpr StreamControlEvent Started(DWORD cookie) { return {EC_STREAM_CONTROL_STARTED, cookie}; }
constexpr StreamControlEvent Stopped(DWORD cookie) { return {EC_STREAM_CONTROL_STOPPED, cookie}; }

// Filled by position, and what is left out counts as an expectation too: {Op::Run} expects no
// event, and {Op::Sample, F, 0, true, {Started(1)}} expects a sample at F to flow and answer start
// request 1.
struct Step {
  Op op;
  REFERENCE_TIME time = 0;  // StartAt, StopAt, Sample
  DWORD cookie = 0;
  bool flows = false;  // Sample: whether it goes out
  std::vector<StreamControlEvent> events = {};
};

struct Scenario {
  const char* name;
  std::vector<Step> steps;
};

void PrintTo(const Scenario& scenario, std::ostream* os) { *os << scenario.name; }

std::vector<StreamControlEvent> ToVector(const std::optional<StreamControlEvent>& event) {
  return event ? std::vector<StreamControlEvent>{*event} : std::vector<StreamControlEvent>{};
}

// Runs one step; returns the events it produced and, for a sample, whether it flowed.
std::vector<StreamControlEvent> Apply(StreamControlState& state, const Step& step, bool* flows) {
  const REFERENCE_TIME never = MAXLONGLONG;
  switch (step.op) {
    // A start request yields no event by itself; STARTED comes with the first sample that flows
    // after it.
    case Op::StartNow: state.StartAt(nullptr, step.cookie); return {};
    case Op::StartAt: state.StartAt(&step.time, step.cookie); return {};
    case Op::StartCancel: state.StartAt(&never, step.cookie); return {};
    case Op::StopNow: return ToVector(state.StopAt(nullptr, FALSE, step.cookie));
    // The event comes back from the call itself when no samples are flowing: while paused, before
    // the first sample, or on a closed pin. Otherwise it is owed until a sample reaches the stop
    // time.
    case Op::StopAt: return ToVector(state.StopAt(&step.time, FALSE, step.cookie));
    case Op::StopAtSendExtra: return ToVector(state.StopAt(&step.time, TRUE, step.cookie));
    case Op::StopCancel: return ToVector(state.StopAt(&never, FALSE, step.cookie));
    case Op::Run: return ToVector(state.SetRunning(true));
    // A paused filter gets no sample that could reach the stop time, so a stop still owed is
    // answered here.
    case Op::Pause: return ToVector(state.SetRunning(false));
    case Op::Sample: {
      StreamControlState::Decision decision = state.Check(step.time);
      *flows = decision.flows;
      return decision.events;
    }
  }
  return {};
}

class StreamControlSchedule : public ::testing::TestWithParam<Scenario> {};

TEST_P(StreamControlSchedule, FlowAndEventsFollowTheRequests) {
  StreamControlState state;
  int index = 0;
  for (const Step& step : GetParam().steps) {
    // Reset for each step, as Apply writes it just for samples.
    bool flows = false;
    std::vector<StreamControlEvent> events = Apply(state, step, &flows);
    EXPECT_EQ(events, step.events) << "step " << index;
    if (step.op == Op::Sample) {
      EXPECT_EQ(flows, step.flows) << "step " << index << " at t=" << step.time;
    }
    ++index;
  }
}

// In units of 100 ns, so 33.3333 ms or about 30 frames a second.
constexpr REFERENCE_TIME F = 333333;  // one frame

// In ANewStopReplacesTheOld the stop at 3 * F is replaced before it is reached, so the sample at 3
// * F flows, the one at 6 * F is held back with Stopped(2), and the final pause has nothing left
// to answer. In SendExtraLetsOneSamplePastTheStop the stop is at F: the sample at F passes as the
// extra one, and the event waits for the refused sample at 2 * F. The last argument turns the
// scenario names into test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreamControlSchedule,
    ::testing::Values(
        Scenario{"NoRequestFlows", {{Op::Run}, {Op::Sample, 0, 0, true}, {Op::Sample, F, 0, true}}},
        Scenario{"NullStartNullStopLeavesThePinOff",
                 {{Op::StartNow}, {Op::StopNow, 0, 0, false, {Stopped(0)}}, {Op::Run}, {Op::Sample, 0, 0, false},
                  {Op::Sample, F, 0, false}}},
        Scenario{"StartAtZeroWithCancelledStopOpensAClosedPin",
                 {{Op::StartNow},
                  {Op::StopNow, 0, 0, false, {Stopped(0)}},
                  {Op::Run},
                  {Op::Sample, 0, 0, false},
                  {Op::StartAt, 0, 1},
                  {Op::StopCancel, 0, 2},
                  {Op::Sample, F, 0, true, {Started(1)}},
                  {Op::Sample, 2 * F, 0, true}}},
        Scenario{"StopAtAPositionStopsAtTheFirstSampleFromIt",
                 {{Op::Run},
                  {Op::Sample, 0, 0, true},
                  {Op::StartAt, 0, 5},
                  {Op::StopAt, 3 * F, 6},
                  {Op::Sample, 2 * F, 0, true, {Started(5)}},
                  {Op::Sample, 3 * F, 0, false, {Stopped(6)}},
                  {Op::Sample, 4 * F, 0, false}}},
        Scenario{"StopRequestWhilePausedIsAnsweredAtOnce",
                 {{Op::Run}, {Op::Sample, 0, 0, true}, {Op::Pause}, {Op::StopAt, 10 * F, 8, false, {Stopped(8)}}}},
        Scenario{"PausingAnswersAStopStillOwed",
                 {{Op::Run}, {Op::Sample, 0, 0, true}, {Op::StopAt, 10 * F, 6}, {Op::Pause, 0, 0, false, {Stopped(6)}}}},
        Scenario{"StopRequestBeforeAnySampleIsAnsweredAtOnce",
                 {{Op::Run}, {Op::StopAt, 10 * F, 3, false, {Stopped(3)}}, {Op::Sample, 10 * F, 0, false}}},
        Scenario{"StopRequestOnAClosedPinIsAnsweredAtOnce",
                 {{Op::Run}, {Op::StartCancel}, {Op::Sample, 0, 0, false}, {Op::StopAt, 10 * F, 4, false, {Stopped(4)}}}},
        Scenario{"AStopAnsweredAtOnceHoldsUntilTheNextStart",
                 {{Op::Run},
                  {Op::StartCancel},
                  {Op::Sample, 0, 0, false},
                  {Op::StartAt, 0, 1},
                  {Op::StopAt, 10 * F, 2, false, {Stopped(2)}},
                  {Op::Sample, F, 0, false},
                  {Op::StartAt, 0, 3},
                  {Op::StopCancel, 0, 4},
                  {Op::Sample, 2 * F, 0, true, {Started(3)}}}},
        Scenario{"FutureStartFlowsFromItsTime",
                 {{Op::Run}, {Op::StartAt, 2 * F, 1}, {Op::Sample, F, 0, false}, {Op::Sample, 2 * F, 0, true, {Started(1)}}}},
        Scenario{"CancelledStartNeverFlowsAndOwesNothing",
                 {{Op::Run}, {Op::StartCancel, 0, 1}, {Op::Sample, 0, 0, false}, {Op::Sample, 100 * F, 0, false}}},
        Scenario{"ANewStopReplacesTheOld",
                 {{Op::Run},
                  {Op::Sample, 0, 0, true},
                  {Op::StopAt, 3 * F, 1},
                  {Op::StopAt, 6 * F, 2},
                  {Op::Sample, 3 * F, 0, true},
                  {Op::Sample, 6 * F, 0, false, {Stopped(2)}},
                  {Op::Pause}}},
        Scenario{"EachStartRequestOwesOneStarted",
                 {{Op::Run},
                  {Op::StartAt, 0, 1},
                  {Op::Sample, 0, 0, true, {Started(1)}},
                  {Op::Sample, F, 0, true},
                  {Op::StartAt, 0, 3},
                  {Op::Sample, 2 * F, 0, true, {Started(3)}}}},
        Scenario{"RequestsMadeWhileStoppedHoldForTheNextRun",
                 {{Op::StartAt, 2 * F, 1},
                  {Op::StopCancel, 0, 2},
                  {Op::Run},
                  {Op::Sample, 0, 0, false},
                  {Op::Sample, 2 * F, 0, true, {Started(1)}}}},
        Scenario{"SendExtraLetsOneSamplePastTheStop",
                 {{Op::Run},
                  {Op::Sample, 0, 0, true},
                  {Op::StopAtSendExtra, F, 4},
                  {Op::Sample, F, 0, true},
                  {Op::Sample, 2 * F, 0, false, {Stopped(4)}}}}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return info.param.name; });

// A stretch of samples begins at the first of a run and at the first after the pin was off,
// whether a stop, a future start or a pause of the filter closed it.
TEST(StreamControlReopening, MarksOnlyTheFirstSampleOfEachStretch) {
  StreamControlState state;
  REFERENCE_TIME zero = 0;
  REFERENCE_TIME later = 5 * F;
  const REFERENCE_TIME never = MAXLONGLONG;
  // Check moves the state on, so every call stands for one sample and the order of the checks
  // matters.
  auto reopens = [&](REFERENCE_TIME t) { return state.Check(t).reopens; };
  state.SetRunning(true);
  EXPECT_TRUE(reopens(0)) << "the first sample of a run";
  EXPECT_FALSE(reopens(F));
  state.StopAt(nullptr, FALSE, 1);
  EXPECT_FALSE(reopens(2 * F)) << "held back";
  state.StartAt(&zero, 2);
  state.StopAt(&never, FALSE, 3);
  EXPECT_TRUE(reopens(3 * F)) << "after a stop";
  EXPECT_FALSE(reopens(4 * F));
  state.StartAt(&zero, 4);
  EXPECT_FALSE(reopens(4 * F)) << "a start while flowing goes on";
  state.StopAt(&later, FALSE, 5);
  EXPECT_FALSE(reopens(5 * F)) << "held back";
  state.SetRunning(false);
  state.StartAt(&zero, 6);
  state.StopAt(&never, FALSE, 7);
  state.SetRunning(true);
  EXPECT_TRUE(reopens(6 * F)) << "after a pause of the filter";
  EXPECT_FALSE(reopens(7 * F));
}

TEST(StreamControlInfo, ReportsTheRequests) {
  StreamControlState state;
  AM_STREAM_INFO info{};
  state.GetInfo(&info);
  EXPECT_EQ(info.dwFlags, AM_STREAM_INFO_DISCARDING);  // not running yet

  REFERENCE_TIME start = 100;
  REFERENCE_TIME stop = 900;
  // The two cookies differ, so a mix-up in the report would show.
  state.StartAt(&start, 7);
  state.StopAt(&stop, TRUE, 9);
  state.GetInfo(&info);
  EXPECT_EQ(info.tStart, 100);
  EXPECT_EQ(info.tStop, 900);
  EXPECT_EQ(info.dwStartCookie, 7u);
  EXPECT_EQ(info.dwStopCookie, 9u);
  // Requests made before the first run are reported, and the pin still discards as SetRunning was
  // never called.
  EXPECT_EQ(info.dwFlags, AM_STREAM_INFO_START_DEFINED | AM_STREAM_INFO_STOP_DEFINED | AM_STREAM_INFO_DISCARDING);
}

}  // namespace
}  // namespace ombrix::media
