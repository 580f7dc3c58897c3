// IMediaEvent and IMediaEventSink: events come out in the order sent, a waiting reader wakes when
// one is queued, the time-out gives E_ABORT, and what parameters own (the pin of the stream
// control events, the file name of the file-completed event) is released exactly once, also for
// events still queued when the graph goes.
#include <cstring>
#include <future>

#include "media/base/event_codes.h"
#include "platform/com/task_allocator.h"
#include "tests/media/graph/graph_fixture.h"

namespace ombrix::media::testing {
namespace {

using com::testing::LiveAllocationCount;

struct TakenEvent {
  LONG code = 0;
  LONG_PTR param1 = 0;
  LONG_PTR param2 = 0;
  HRESULT result = E_FAIL;
};

LPWSTR TaskString(std::u16string_view text) {
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(WCHAR)));
  std::memcpy(copy, text.data(), text.size() * sizeof(WCHAR));
  copy[text.size()] = 0;
  return copy;
}

class MediaEvents : public GraphTest {
 protected:
  MediaEvents() : sender(Add(CameraDefinition(), u"VideoCapture")) {}

  TakenEvent Take(LONG msTimeout = 10000) {
    TakenEvent event;
    event.result = events->GetEvent(&event.code, &event.param1, &event.param2, msTimeout);
    return event;
  }
  // A new reference on one of the sender's pins, as a pin puts into its stream control events.
  LONG_PTR PinParam() {
    ComPtr<IPin> pin(sender->Pin(1));
    return reinterpret_cast<LONG_PTR>(pin.Detach());
  }

  ComPtr<TestFilter> sender;
};

TEST_F(MediaEvents, TimeOutGivesAbortAndLeavesNothingTaken) {
  EXPECT_EQ(Take(0).result, E_ABORT);
  EXPECT_EQ(Take(20).result, E_ABORT);
  LONG code;
  LONG_PTR p1, p2;
  EXPECT_EQ(events->GetEvent(&code, nullptr, &p2, 0), E_POINTER);
  EXPECT_EQ(events->GetEvent(&code, &p1, nullptr, 0), E_POINTER);
}

TEST_F(MediaEvents, EventsComeOutInTheOrderSentWithTheirParameters) {
  const TakenEvent sent[] = {{EC_BUFFERING_SAMPLE_PROCESSED, 1, 40}, {EC_BUFFERING_BUFFER_FULL, 2, 1},
                             {EC_CAP_FILE_WRITE_ERROR, 0, E_FAIL}, {EC_BUFFERING_SAMPLE_PROCESSED, 0, 80}};
  for (const TakenEvent& event : sent) ASSERT_EQ(sender->Notify(event.code, event.param1, event.param2), S_OK);
  for (const TakenEvent& expected : sent) {
    TakenEvent taken = Take(0);
    ASSERT_EQ(taken.result, S_OK);
    EXPECT_EQ(taken.code, expected.code);
    EXPECT_EQ(taken.param1, expected.param1);
    EXPECT_EQ(taken.param2, expected.param2);
    EXPECT_EQ(events->FreeEventParams(taken.code, taken.param1, taken.param2), S_OK);
  }
  EXPECT_EQ(Take(0).result, E_ABORT);
}

TEST_F(MediaEvents, AWaitingReaderWakesWhenAnEventIsSentFromAnotherThread) {
  std::future<TakenEvent> reader = std::async(std::launch::async, [this] { return Take(-1); });
  std::thread([this] { sender->Notify(EC_BUFFERING_DOWNSTREAM_ERROR, 0, E_OUTOFMEMORY); }).join();
  TakenEvent taken = reader.get();
  EXPECT_EQ(taken.result, S_OK);
  EXPECT_EQ(taken.code, EC_BUFFERING_DOWNSTREAM_ERROR);
  EXPECT_EQ(taken.param2, E_OUTOFMEMORY);
}

TEST_F(MediaEvents, FreeEventParamsReleasesExactlyThePinsAndTheFileName) {
  long allocations = LiveAllocationCount();
  int pins = TestPin::Live();
  ASSERT_EQ(sender->Notify(EC_STREAM_CONTROL_STARTED, PinParam(), 1), S_OK);
  ASSERT_EQ(sender->Notify(EC_STREAM_CONTROL_STOPPED, PinParam(), 2), S_OK);
  ASSERT_EQ(sender->Notify(EC_CAP_FILE_COMPLETED, 1, reinterpret_cast<LONG_PTR>(TaskString(u"still0.jpg"))), S_OK);
  ASSERT_EQ(sender->Notify(EC_CAP_FILE_COMPLETED, 0, 0), S_OK);
  // Parameters that are plain numbers, including ones that look like addresses, are left alone.
  ASSERT_EQ(sender->Notify(EC_BUFFERING_SAMPLE_PROCESSED, 1, 0x1000), S_OK);
  ASSERT_EQ(sender->Notify(EC_CAP_FILE_WRITE_ERROR, 0x1000, 0x1000), S_OK);
  EXPECT_EQ(LiveAllocationCount(), allocations + 1);

  // The filter goes: the events' references keep its pin alive until they are freed.
  sender.Reset();
  EXPECT_EQ(builder->RemoveFilter(Find(u"VideoCapture").Get()), S_OK);
  EXPECT_EQ(TestPin::Live(), pins - 2);

  for (int i = 0; i < 6; ++i) {
    TakenEvent taken = Take(0);
    ASSERT_EQ(taken.result, S_OK);
    if (taken.code == EC_CAP_FILE_COMPLETED && taken.param2) {
      EXPECT_EQ(std::u16string(reinterpret_cast<LPCWSTR>(taken.param2)), u"still0.jpg");
    }
    EXPECT_EQ(events->FreeEventParams(taken.code, taken.param1, taken.param2), S_OK);
  }
  EXPECT_EQ(LiveAllocationCount(), allocations);
  EXPECT_EQ(TestPin::Live(), pins - 3);
}

TEST_F(MediaEvents, EventsLeftInTheQueueAreFreedWithTheGraph) {
  long allocations = LiveAllocationCount();
  ASSERT_EQ(sender->Notify(EC_STREAM_CONTROL_STARTED, PinParam(), 1), S_OK);
  ASSERT_EQ(sender->Notify(EC_CAP_FILE_COMPLETED, 1, reinterpret_cast<LONG_PTR>(TaskString(u"a.jpg"))), S_OK);
  int pinsWithEvents = TestPin::Live();

  ReleaseGraph();
  EXPECT_EQ(LiveAllocationCount(), allocations);
  sender.Reset();
  EXPECT_EQ(TestPin::Live(), pinsWithEvents - 3);
}

TEST_F(MediaEvents, NoEventIsHandledByDefault) {
  const LONG codes[] = {EC_COMPLETE, EC_USERABORT, EC_ERRORABORT, EC_STREAM_CONTROL_STOPPED,
                        EC_STREAM_CONTROL_STARTED, EC_CAP_FILE_COMPLETED, EC_BUFFERING_SAMPLE_PROCESSED,
                        EC_BUFFERING_BUFFER_FULL, EC_CAP_FILE_WRITE_ERROR, EC_BUFFERING_DOWNSTREAM_ERROR};
  for (LONG code : codes) ASSERT_EQ(sender->Notify(code, 0, 0), S_OK);
  for (LONG code : codes) {
    TakenEvent taken = Take(0);
    ASSERT_EQ(taken.result, S_OK);
    EXPECT_EQ(taken.code, code);
  }
}

}  // namespace
}  // namespace ombrix::media::testing
