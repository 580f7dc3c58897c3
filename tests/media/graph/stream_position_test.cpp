// IMediaSeeking::GetCurrentPosition and the start times given to the filters: stream time counts
// from Run on the graph's clock, and time spent paused does not count.
#include "media/base/clock.h"
#include "media/graph/system_clock.h"
#include "tests/media/graph/graph_fixture.h"
#include "tests/media/graph/manual_clock.h"

namespace ombrix::media::testing {
namespace {

// Measures the graph's stream position against a clock that moves only through Advance, so the
// expected positions are exact. The fixture puts that clock in place before it creates the graph,
// then adds one filter whose RunStart lets a test compare the filter's stream time with the
// graph's. A last test, without the fixture, reads the position on the ordinary system clock.
constexpr REFERENCE_TIME kSecond = UNITS_PER_SECOND;

class StreamPosition : public ::testing::Test {
 protected:
  StreamPosition() {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    clock = com::MakeComObject<ManualClock>();
    {
      // The override need only last while the graph is created, since that is when it picks its
      // clock. The lambda reads the clock member, which must therefore be set first.
      com::ScopedClassOverride useManualClock(CLSID_SystemClock, [this](REFIID riid, void** ppv) {
        return clock->QueryInterface(riid, ppv);
      });
      CreateFilterGraph(IID_IGraphBuilder, graph.PutVoid());
    }
    control = Query<IMediaControl>(graph.Get(), IID_IMediaControl);
    seeking = Query<IMediaSeeking>(graph.Get(), IID_IMediaSeeking);
    source = MakeFilter(CameraDefinition());
    graph->AddFilter(source.Get(), u"VideoCapture");
  }
  ~StreamPosition() override {
    seeking.Reset();
    control.Reset();
    graph.Reset();
    CoUninitialize();
  }

  REFERENCE_TIME Position() {
    // Starting at -1 keeps a call that writes nothing from passing as position 0.
    LONGLONG position = -1;
    EXPECT_EQ(seeking->GetCurrentPosition(&position), S_OK);
    return position;
  }
  // The stream time the filter computes from the clock and its start time.
  REFERENCE_TIME FilterStreamTime() {
    REFERENCE_TIME now = 0;
    clock->GetTime(&now);
    return now - source->RunStart();
  }

  ComPtr<ManualClock> clock;
  ComPtr<IGraphBuilder> graph;
  ComPtr<IMediaControl> control;
  ComPtr<IMediaSeeking> seeking;
  ComPtr<TestFilter> source;
};

TEST_F(StreamPosition, TheGraphUsesTheRegisteredClockForItsFilters) {
  EXPECT_EQ(source->Clock(), static_cast<IReferenceClock*>(clock.Get()));
}

TEST_F(StreamPosition, CountsFromRunAndLeavesPausedTimeOut) {
  EXPECT_EQ(Position(), 0);
  ASSERT_EQ(control->Run(), S_OK);
  EXPECT_EQ(Position(), 0);
  clock->Advance(3 * kSecond);
  EXPECT_EQ(Position(), 3 * kSecond);
  EXPECT_EQ(FilterStreamTime(), 3 * kSecond);

  ASSERT_EQ(control->Pause(), S_OK);
  clock->Advance(10 * kSecond);
  EXPECT_EQ(Position(), 3 * kSecond);

  ASSERT_EQ(control->Run(), S_OK);
  clock->Advance(2 * kSecond);
  EXPECT_EQ(Position(), 5 * kSecond);
  // With the first Run at 0 s, the pause lasts from 3 s to 13 s. The second Run must hand out a
  // start of 10 s, so that at 15 s the filter gets 15 - 10 = 5 s.
  EXPECT_EQ(FilterStreamTime(), 5 * kSecond);
}

TEST_F(StreamPosition, PausingFromStoppedStartsAtZeroAndStopResets) {
  ASSERT_EQ(control->Pause(), S_OK);
  clock->Advance(4 * kSecond);
  ASSERT_EQ(control->Run(), S_OK);
  clock->Advance(kSecond);
  // The 4 s paused before the first Run do not count, only the 1 s after it.
  EXPECT_EQ(Position(), kSecond);
  ASSERT_EQ(control->Stop(), S_OK);
  EXPECT_EQ(Position(), 0);
  ASSERT_EQ(control->Run(), S_OK);
  clock->Advance(kSecond);
  EXPECT_EQ(Position(), kSecond);
}

TEST(StreamPositionOnSystemClock, NeverGoesBackWhileRunning) {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  {
    // The inner scope releases both interfaces before CoUninitialize.
    ComPtr<IMediaControl> control;
    CreateFilterGraph(IID_IMediaControl, control.PutVoid());
    ComPtr<IMediaSeeking> seeking = Query<IMediaSeeking>(control.Get(), IID_IMediaSeeking);
    ASSERT_EQ(control->Run(), S_OK);
    LONGLONG previous = 0;
    for (int i = 0; i < 1000; ++i) {
      LONGLONG position = -1;
      ASSERT_EQ(seeking->GetCurrentPosition(&position), S_OK);
      // Equal readings are allowed, as two calls can fall within one clock step.
      ASSERT_GE(position, previous);
      previous = position;
    }
  }
  CoUninitialize();
}

}  // namespace
}  // namespace ombrix::media::testing
