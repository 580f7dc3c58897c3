// ControlStream end to end: a source on the framework's base classes streams into the graph, and
// the stream-control events come out of the graph's event queue. One table of requests (null, 0,
// MAXLONGLONG, the current position, a time ahead) in each situation a capture application makes
// them in: one started event per start once a sample flows, one stopped event per stop, at once
// when the stream is not flowing.
#include <ostream>
#include <vector>

#include "media/base/event_codes.h"
#include "media/graph/capture_graph_builder.h"
#include "tests/media/graph/graph_fixture.h"
#include "tests/media/graph/streaming_filters.h"

namespace ombrix::media::testing {
namespace {

constexpr WORD kStartCookie = 21;
constexpr WORD kStopCookie = 22;

enum class Situation { kStopped, kPaused, kRunningOff, kRunningFlowing };
enum class When { kNull, kZero, kNever, kPosition, kAhead };

struct EventRow {
  const char* name;
  Situation situation;
  When start;
  When stop;
  bool started;   // one EC_STREAM_CONTROL_STARTED with the start cookie
  bool stopped;   // one EC_STREAM_CONTROL_STOPPED with the stop cookie
  bool flowing;   // samples reach the sink afterwards
};

void PrintTo(const EventRow& row, std::ostream* os) { *os << row.name; }

const EventRow kRows[] = {
    {"HoldWhileStopped", Situation::kStopped, When::kNull, When::kNull, false, true, false},
    {"StopWhilePaused", Situation::kPaused, When::kZero, When::kPosition, false, true, false},
    {"StartNowWhileOff", Situation::kRunningOff, When::kZero, When::kNever, true, false, true},
    {"StartNullWhileOff", Situation::kRunningOff, When::kNull, When::kNever, true, false, true},
    {"StartAheadWhileOff", Situation::kRunningOff, When::kAhead, When::kNever, true, false, true},
    {"CancelledStartStaysOff", Situation::kRunningOff, When::kNever, When::kNever, false, false, false},
    {"StopAtThePositionWhileFlowing", Situation::kRunningFlowing, When::kZero, When::kPosition, false, true, false},
    {"HoldWhileFlowing", Situation::kRunningFlowing, When::kNull, When::kNull, false, true, false},
    // A start request on a flowing pin is a request too: its next sample starts it again.
    {"StopAheadWhileFlowing", Situation::kRunningFlowing, When::kZero, When::kAhead, true, true, false},
};

struct SeenEvent {
  LONG code;
  LONG_PTR param1;
  LONG_PTR param2;
};

class StreamControlEvents : public ::testing::TestWithParam<EventRow> {
 protected:
  StreamControlEvents() {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    CreateFilterGraph(IID_IGraphBuilder, graph.PutVoid());
    control = Query<IMediaControl>(graph.Get(), IID_IMediaControl);
    events = Query<IMediaEvent>(graph.Get(), IID_IMediaEvent);
    seeking = Query<IMediaSeeking>(graph.Get(), IID_IMediaSeeking);
    CreateCaptureGraphBuilder(IID_ICaptureGraphBuilder2, cgb.PutVoid());
    cgb->SetFiltergraph(graph.Get());
    EXPECT_EQ(graph->AddFilter(source.Get(), u"Source"), S_OK);
    EXPECT_EQ(graph->AddFilter(captureSink.Get(), u"Capture Sink"), S_OK);
    EXPECT_EQ(graph->AddFilter(markerSink.Get(), u"Marker Sink"), S_OK);
    EXPECT_EQ(graph->ConnectDirect(source->Capture(), captureSink->Input(), nullptr), S_OK);
    EXPECT_EQ(graph->ConnectDirect(source->Marker(), markerSink->Input(), nullptr), S_OK);
  }
  ~StreamControlEvents() override {
    control->Stop();
    TakeQueued();
    cgb.Reset();
    seeking.Reset();
    events.Reset();
    control.Reset();
    graph.Reset();
    CoUninitialize();
  }

  HRESULT Control(When start, When stop, WORD startCookie, WORD stopCookie) {
    REFERENCE_TIME startTime = TimeOf(start);
    REFERENCE_TIME stopTime = TimeOf(stop);
    return cgb->ControlStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, source.Get(),
                              start == When::kNull ? nullptr : &startTime, stop == When::kNull ? nullptr : &stopTime,
                              startCookie, stopCookie);
  }
  REFERENCE_TIME TimeOf(When when) {
    LONGLONG position = 0;
    seeking->GetCurrentPosition(&position);
    switch (when) {
      case When::kZero: return 0;
      case When::kNever: return MAXLONGLONG;
      case When::kPosition: return position;
      case When::kAhead: return position + 5 * kTestFrameInterval;
      case When::kNull: break;
    }
    return 0;
  }

  // Takes one event into seen (its parameters freed at once); false after the time-out.
  bool TakeOne(LONG msTimeout) {
    SeenEvent event{};
    if (events->GetEvent(&event.code, &event.param1, &event.param2, msTimeout) != S_OK) return false;
    events->FreeEventParams(event.code, event.param1, event.param2);
    seen.push_back(event);
    return true;
  }
  void TakeQueued() {
    while (TakeOne(0)) {
    }
  }
  bool WaitFor(LONG code, WORD cookie) {
    while (Count(code, cookie) == 0)
      if (!TakeOne(10000)) return false;
    return true;
  }
  int Count(LONG code, WORD cookie) const {
    int count = 0;
    for (const SeenEvent& event : seen)
      if (event.code == code && event.param2 == cookie) ++count;
    return count;
  }
  // Lets `frames` frames go by on the uncontrolled stream, then takes what is queued.
  void LetFramesPass(int frames) {
    ASSERT_TRUE(markerSink->WaitForReceived(markerSink->Received() + frames));
    TakeQueued();
  }

  void Arrange(Situation situation) {
    if (situation == Situation::kStopped) return;
    bool flowing = situation != Situation::kRunningOff;
    ASSERT_EQ(Control(flowing ? When::kZero : When::kNull, flowing ? When::kNever : When::kNull, 1, 2), S_OK);
    ASSERT_EQ(control->Run(), S_OK);
    if (flowing) {
      ASSERT_TRUE(WaitFor(EC_STREAM_CONTROL_STARTED, 1));
    } else {
      LetFramesPass(2);
    }
    if (situation == Situation::kPaused) {
      ASSERT_EQ(control->Pause(), S_OK);
    }
    seen.clear();
  }

  ComPtr<FrameSource> source = media::MakeFilter<FrameSource>();
  ComPtr<FrameSink> captureSink = media::MakeFilter<FrameSink>();
  ComPtr<FrameSink> markerSink = media::MakeFilter<FrameSink>();
  ComPtr<IGraphBuilder> graph;
  ComPtr<IMediaControl> control;
  ComPtr<IMediaEvent> events;
  ComPtr<IMediaSeeking> seeking;
  ComPtr<ICaptureGraphBuilder2> cgb;
  std::vector<SeenEvent> seen;
};

TEST_P(StreamControlEvents, OneEventPerRequestAtTheRightTime) {
  const EventRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(Arrange(row.situation));
  ASSERT_EQ(Control(row.start, row.stop, kStartCookie, kStopCookie), S_OK);
  // A stop owed at once is there before the stream runs again.
  if (row.stopped && row.situation != Situation::kRunningFlowing) {
    TakeQueued();
    EXPECT_EQ(Count(EC_STREAM_CONTROL_STOPPED, kStopCookie), 1);
  }
  if (row.started) {
    EXPECT_TRUE(WaitFor(EC_STREAM_CONTROL_STARTED, kStartCookie));
  }
  if (row.stopped) {
    EXPECT_TRUE(WaitFor(EC_STREAM_CONTROL_STOPPED, kStopCookie));
  }
  if (row.situation == Situation::kStopped || row.situation == Situation::kPaused) {
    ASSERT_EQ(control->Run(), S_OK);
  }
  LetFramesPass(8);
  EXPECT_EQ(Count(EC_STREAM_CONTROL_STARTED, kStartCookie), row.started ? 1 : 0);
  EXPECT_EQ(Count(EC_STREAM_CONTROL_STOPPED, kStopCookie), row.stopped ? 1 : 0);
  for (const SeenEvent& event : seen) {
    if (event.code == EC_STREAM_CONTROL_STARTED || event.code == EC_STREAM_CONTROL_STOPPED) {
      EXPECT_EQ(event.param1, reinterpret_cast<LONG_PTR>(static_cast<IPin*>(source->Capture())));
    }
  }

  long before = captureSink->Received();
  LetFramesPass(3);
  EXPECT_EQ(captureSink->Received() > before, row.flowing);
}

INSTANTIATE_TEST_SUITE_P(Requests, StreamControlEvents, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<EventRow>& info) { return info.param.name; });

}  // namespace
}  // namespace ombrix::media::testing
