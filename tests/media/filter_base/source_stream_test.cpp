// SourceStream's streaming thread between TestSource and TestSink, on a fake clock.
#include "media/filter_base/source_stream.h"

#include <gtest/gtest.h>

#include "tests/media/filter_base/test_filters.h"
#include "tests/support/video_type.h"

namespace ombrix::media {
namespace {

using test_support::kFrameInterval;
using test_support::VideoType;
using testing::AnyVideo;
using testing::FakeClock;
using testing::FakeGraph;
using testing::TestSink;
using testing::TestSource;

constexpr REFERENCE_TIME F = kFrameInterval;
// Not zero, so clock time and stream time differ: frame 1 is due at 1000 + F on the clock but
// stamped F.
constexpr REFERENCE_TIME kStart = 1000;  // tStart of the first Run

// Connects a TestSource to a TestSink, puts both in a FakeGraph and, unless told otherwise, on a
// FakeClock. Frames come from the stream's own thread, so a test waits for a sample, an event or a
// pending advise before it moves the clock or reads a result.
class SourceStreamTest : public ::testing::Test {
 protected:
  void Build(SourceStream::BufferPolicy policy = SourceStream::BufferPolicy::Wait, bool withClock = true,
             SourceStream::Pacing pacing = SourceStream::Pacing::PerFrame) {
    std::vector<MediaType> types;
    types.push_back(VideoType(64, 48));
    source_ = MakeFilter<TestSource>(std::move(types), policy, pacing);
    sink_ = MakeFilter<TestSink>(AnyVideo());
    ASSERT_EQ(source_->stream->Connect(sink_->input, nullptr), S_OK);
    source_->JoinFilterGraph(graph_.Get(), u"Source");
    sink_->JoinFilterGraph(graph_.Get(), u"Sink");
    if (withClock) {
      source_->SetSyncSource(clock_.Get());
      sink_->SetSyncSource(clock_.Get());
    }
    clock_->SetTime(kStart);
  }
  void RunAll(REFERENCE_TIME start) {
    // Downstream first: frame 0 is due at once, so the sink has to be running before the source's
    // thread starts to deliver.
    sink_->Run(start);
    source_->Run(start);
  }
  void TearDown() override {
    // Null when a test has already called TearDown and reset the filters.
    if (!source_) return;
    sink_->Stop();
    source_->Stop();
    // Kept samples hold buffers of the connection's allocator, so they go back before the pins
    // come apart.
    sink_->ReleaseKept();
    source_->stream->Disconnect();
    sink_->input->Disconnect();
    source_->JoinFilterGraph(nullptr, nullptr);
    sink_->JoinFilterGraph(nullptr, nullptr);
  }
  // Moves the clock to frame n of the run that started at kStart, once the stream waits for it.
  void ReleaseFrame(LONGLONG n) {
    ASSERT_TRUE(clock_->WaitForPendingAdvise());
    ASSERT_EQ(clock_->NextDue(), kStart + n * F);
    clock_->SetTime(kStart + n * F);
  }
  IAMStreamControl* Control() { return source_->stream; }

  ComPtr<FakeGraph> graph_ = com::MakeComObject<FakeGraph>();
  ComPtr<FakeClock> clock_ = com::MakeComObject<FakeClock>();
  ComPtr<TestSource> source_;
  ComPtr<TestSink> sink_;
};

TEST_F(SourceStreamTest, FramesArePacedByTheClockAndStampedInStreamTime) {
  Build();
  RunAll(kStart);
  ASSERT_TRUE(sink_->WaitForSamples(1));  // frame 0 is due at once
  ReleaseFrame(1);
  ASSERT_TRUE(sink_->WaitForSamples(2));
  // Once the stream waits on the clock again, frame 2 cannot arrive before the clock moves, so the
  // count below is steady.
  ASSERT_TRUE(clock_->WaitForPendingAdvise());
  EXPECT_EQ(sink_->Received().size(), 2u);  // frame 2 waits for its time

  std::vector<testing::ReceivedSample> got = sink_->Received();
  for (LONGLONG n = 0; n < 2; ++n) {
    EXPECT_EQ(got[n].start, n * F);
    EXPECT_EQ(got[n].stop, (n + 1) * F);
    // Media time counts frames, while start and stop are in units of stream time.
    EXPECT_EQ(got[n].mediaStart, n);
    EXPECT_EQ(got[n].frameIndex, n);
  }
}

TEST_F(SourceStreamTest, PauseMakesNoFramesAndStreamTimeGoesOnAfterIt) {
  Build();
  RunAll(kStart);
  ASSERT_TRUE(sink_->WaitForSamples(1));
  ReleaseFrame(1);
  ASSERT_TRUE(sink_->WaitForSamples(2));
  source_->Pause();
  sink_->Pause();
  clock_->SetTime(kStart + 100 * F);
  // The graph excludes the paused 98 frames from stream time by its choice of tStart.
  REFERENCE_TIME resumedStart = kStart + 98 * F;
  // Stream time is now 100 * F - 98 * F = 2 * F, so frame 2 is due at once and needs no
  // ReleaseFrame.
  RunAll(resumedStart);
  ASSERT_TRUE(sink_->WaitForSamples(3));
  testing::ReceivedSample third = sink_->Received()[2];
  EXPECT_EQ(third.start, 2 * F);
  EXPECT_EQ(third.frameIndex, 2);
}

TEST_F(SourceStreamTest, StreamBehindTheClockSkipsAheadInsteadOfBursting) {
  Build();
  RunAll(kStart);
  ASSERT_TRUE(sink_->WaitForSamples(1));
  ASSERT_TRUE(clock_->WaitForPendingAdvise());
  clock_->SetTime(kStart + 10 * F + 5);  // ten frames late
  ASSERT_TRUE(sink_->WaitForSamples(2));
  ASSERT_TRUE(clock_->WaitForPendingAdvise());
  std::vector<testing::ReceivedSample> got = sink_->Received();
  ASSERT_EQ(got.size(), 2u);
  // The late frame takes the present stream time and not its planned F, while the index goes on
  // from 1: no numbers are skipped.
  EXPECT_EQ(got[1].start, 10 * F + 5);
  EXPECT_EQ(got[1].frameIndex, 1);
}

TEST_F(SourceStreamTest, StopEndsTheThreadWhileItWaitsForABuffer) {
  // With no clock to wait for, the thread goes straight from frame 0 to asking for a buffer for
  // frame 1, which the sink never returns.
  Build(SourceStream::BufferPolicy::Wait, /*withClock=*/false);
  sink_->keepSamples = true;  // the one buffer never comes back
  RunAll(0);
  ASSERT_TRUE(sink_->WaitForSamples(1));
  EXPECT_EQ(source_->Stop(), S_OK);  // returns only once the thread has ended
  EXPECT_EQ(source_->stream->FramesDelivered(), 1);
  EXPECT_EQ(sink_->Received().size(), 1u);

  sink_->Stop();
  // Without this the new run would find the only buffer still taken and never deliver.
  sink_->ReleaseKept();
  RunAll(0);  // a new run starts a new thread, from frame 0
  ASSERT_TRUE(sink_->WaitForSamples(2));
  // Stop starts the index over, whereas a pause lets it go on.
  EXPECT_EQ(sink_->Received()[1].frameIndex, 0);
}

TEST_F(SourceStreamTest, DropWhenFullDropsInsteadOfWaiting) {
  Build(SourceStream::BufferPolicy::DropWhenFull);
  // Frame 0 takes the only buffer, so frame 1 comes due with none free. Under Wait the thread
  // would block there; here it counts a drop and asks the clock for frame 2.
  sink_->keepSamples = true;
  RunAll(kStart);
  ASSERT_TRUE(sink_->WaitForSamples(1));
  ReleaseFrame(1);
  ASSERT_TRUE(clock_->WaitForPendingAdvise());
  EXPECT_EQ(clock_->NextDue(), kStart + 2 * F);  // frame 1 found no buffer; the stream went on
  EXPECT_EQ(source_->stream->FramesDropped(), 1);
  EXPECT_EQ(sink_->Received().size(), 1u);
}

TEST_F(SourceStreamTest, FailedFillEndsTheStreamWithAnError) {
  Build();
  source_->fillResult = E_FAIL;
  RunAll(kStart);
  ASSERT_TRUE(graph_->WaitForEventCount(1));
  testing::RecordedEvent event = graph_->Events()[0];
  EXPECT_EQ(event.code, EC_ERRORABORT);
  EXPECT_EQ(event.param1, E_FAIL);
  // The buffer was filled, but the error keeps it from being delivered.
  EXPECT_EQ(sink_->Received().size(), 0u);
}

TEST_F(SourceStreamTest, StreamControlStartsAndStopsTheFlowWithOneEventEach) {
  Build();
  REFERENCE_TIME zero = 0;
  REFERENCE_TIME never = MAXLONGLONG;
  // Events carry the address of the IPin interface, which can differ from that of the Stream
  // object, so the conversion is made before the cast to LONG_PTR.
  IPin* pin = source_->stream;
  // Held closed from the start, as a capture pin is before recording.
  Control()->StartAt(nullptr, 0);
  Control()->StopAt(nullptr, FALSE, 0);
  ASSERT_EQ(graph_->Events().size(), 1u);  // stopped already: answered at once
  RunAll(kStart);
  ReleaseFrame(1);
  ASSERT_TRUE(clock_->WaitForPendingAdvise());  // frames 0 and 1 went nowhere
  EXPECT_EQ(sink_->Received().size(), 0u);
  EXPECT_EQ(source_->fills, 0) << "a frame held back is not made";

  // A start time of 0 is already past, so the next frame opens the pin; a stop at MAXLONGLONG
  // withdraws the earlier stop.
  Control()->StartAt(&zero, 1);
  Control()->StopAt(&never, FALSE, 2);
  clock_->SetTime(kStart + 2 * F);
  ASSERT_TRUE(graph_->WaitForEventCount(2));
  ASSERT_TRUE(sink_->WaitForSamples(1));
  EXPECT_EQ(sink_->Received()[0].start, 2 * F);

  REFERENCE_TIME position = 3 * F;
  Control()->StartAt(&zero, 5);
  // The frame at 3 * F is the first at or after the stop and closes the pin. Start 5 gets no
  // event, as no frame flows after that request.
  Control()->StopAt(&position, FALSE, 6);
  ReleaseFrame(3);
  ASSERT_TRUE(graph_->WaitForEventCount(3));
  ReleaseFrame(4);
  ASSERT_TRUE(clock_->WaitForPendingAdvise());
  EXPECT_EQ(sink_->Received().size(), 1u);  // frame 3 is at the stop time: it stays back
  EXPECT_EQ(source_->fills, 1);

  std::vector<testing::RecordedEvent> events = graph_->Events();
  ASSERT_EQ(events.size(), 3u);
  struct Expected {
    LONG code;
    LONG_PTR cookie;
  } expected[] = {{EC_STREAM_CONTROL_STOPPED, 0}, {EC_STREAM_CONTROL_STARTED, 1}, {EC_STREAM_CONTROL_STOPPED, 6}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(events[i].code, expected[i].code) << i;
    EXPECT_EQ(events[i].param2, expected[i].cookie) << i;
    EXPECT_EQ(events[i].param1, reinterpret_cast<LONG_PTR>(pin)) << i;
  }
}

// Downstream tells a pause from samples that follow on by the discontinuity flag.
TEST_F(SourceStreamTest, TheFirstSampleOfEachStartIsADiscontinuity) {
  Build();
  REFERENCE_TIME zero = 0;
  REFERENCE_TIME never = MAXLONGLONG;
  auto open = [&](DWORD cookie) {
    Control()->StartAt(&zero, cookie);
    Control()->StopAt(&never, FALSE, cookie + 1);
  };
  Control()->StartAt(nullptr, 0);
  Control()->StopAt(nullptr, FALSE, 0);
  RunAll(kStart);
  ReleaseFrame(1);  // frames 0 and 1 held back
  // The waits on the clock before open, and on the sink before the stop, let the last frame be
  // decided first; otherwise a request could catch the frame before the one it is meant for.
  ASSERT_TRUE(clock_->WaitForPendingAdvise());
  open(1);
  ReleaseFrame(2);
  ReleaseFrame(3);
  ASSERT_TRUE(sink_->WaitForSamples(2));
  Control()->StopAt(nullptr, FALSE, 3);
  ReleaseFrame(4);  // held back
  ASSERT_TRUE(clock_->WaitForPendingAdvise());
  open(4);
  ReleaseFrame(5);
  ReleaseFrame(6);
  ASSERT_TRUE(sink_->WaitForSamples(4));

  const std::vector<testing::ReceivedSample> got = sink_->Received();
  ASSERT_EQ(got.size(), 4u);
  const struct {
    REFERENCE_TIME start;
    bool discontinuity;
  } expected[] = {{2 * F, true}, {3 * F, false}, {5 * F, true}, {6 * F, false}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(got[i].start, expected[i].start) << i;
    EXPECT_EQ(got[i].discontinuity, expected[i].discontinuity) << i;
  }
}

TEST_F(SourceStreamTest, StopRequestWhilePausedIsAnsweredAtOnce) {
  Build();
  RunAll(kStart);
  ASSERT_TRUE(sink_->WaitForSamples(1));
  source_->Pause();
  REFERENCE_TIME later = 50 * F;
  Control()->StopAt(&later, FALSE, 8);
  // Read without a wait: the event is there when StopAt returns, as a paused stream gets no frame
  // that could reach 50 * F.
  std::vector<testing::RecordedEvent> events = graph_->Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].code, EC_STREAM_CONTROL_STOPPED);
  EXPECT_EQ(events[0].param2, 8);
}

TEST_F(SourceStreamTest, NothingOutlivesTheGraphTakingTheFiltersApart) {
  int sources = testing::InstanceCounter<TestSource>::live;
  int sinks = testing::InstanceCounter<TestSink>::live;
  Build();
  RunAll(kStart);
  ASSERT_TRUE(sink_->WaitForSamples(1));
  // Called early to undo the connection and the graph membership; after that the two resets must
  // drop the last references for the counts to return to where they began.
  TearDown();
  source_.Reset();
  sink_.Reset();
  EXPECT_EQ(testing::InstanceCounter<TestSource>::live, sources);
  EXPECT_EQ(testing::InstanceCounter<TestSink>::live, sinks);
}

// A source at a fixed rate asks the clock once per run and keeps the frame times of one advise a
// frame.
class PeriodicSourceStreamTest : public SourceStreamTest {
 protected:
  void BuildPeriodic() { Build(SourceStream::BufferPolicy::Wait, true, SourceStream::Pacing::Periodic); }
  // Moves the clock to frame n of the run that started at kStart and waits for the frame.
  void Tick(LONGLONG n, size_t samples) {
    // No wait for an advise as in ReleaseFrame, since one periodic request lasts. Waiting for the
    // sample keeps the clock from getting ahead, which would make the stream skip.
    clock_->SetTime(kStart + n * F);
    ASSERT_TRUE(sink_->WaitForSamples(samples)) << "frame " << n;
  }
};

TEST_F(PeriodicSourceStreamTest, OneRequestPacesTheWholeRunAndFramesKeepTheirTimes) {
  BuildPeriodic();
  RunAll(kStart);
  ASSERT_TRUE(sink_->WaitForSamples(1));  // frame 0 is due at once
  for (LONGLONG n = 1; n < 5; ++n) Tick(n, static_cast<size_t>(n) + 1);
  EXPECT_EQ(clock_->PeriodicRequests(), 1);
  const std::vector<testing::ReceivedSample> got = sink_->Received();
  ASSERT_EQ(got.size(), 5u);
  for (LONGLONG n = 0; n < 5; ++n) {
    EXPECT_EQ(got[n].start, n * F) << n;
    EXPECT_EQ(got[n].frameIndex, n) << n;
  }
}

TEST_F(PeriodicSourceStreamTest, PauseCancelsTheTicksAndTheNextRunAsksAgain) {
  BuildPeriodic();
  RunAll(kStart);
  ASSERT_TRUE(sink_->WaitForSamples(1));
  source_->Pause();
  ASSERT_TRUE(clock_->WaitForActivePeriodic(0));
  clock_->SetTime(kStart + 100 * F);
  sink_->Pause();
  RunAll(kStart + 99 * F);  // stream time F: frame 1 is due
  ASSERT_TRUE(sink_->WaitForSamples(2));
  EXPECT_EQ(clock_->PeriodicRequests(), 2);
  EXPECT_EQ(sink_->Received()[1].start, F);
  EXPECT_EQ(sink_->Received()[1].frameIndex, 1);

  source_->Stop();
  EXPECT_EQ(clock_->ActivePeriodic(), 0u) << "the ticks outlived the stream";
}

TEST_F(PeriodicSourceStreamTest, SkippingAheadAsksForTicksFromTheNewFrameTime) {
  BuildPeriodic();
  RunAll(kStart);
  ASSERT_TRUE(sink_->WaitForSamples(1));
  clock_->SetTime(kStart + 10 * F + 5);  // ten frames late
  ASSERT_TRUE(sink_->WaitForSamples(2));
  EXPECT_EQ(sink_->Received()[1].start, 10 * F + 5);
  EXPECT_EQ(sink_->Received()[1].frameIndex, 1);
  // The first request ticks at whole multiples of F after kStart; the late frame at 10 * F + 5
  // needs a second, and the old one has to be cancelled so that one stays active.
  EXPECT_EQ(clock_->PeriodicRequests(), 2);
  EXPECT_EQ(clock_->ActivePeriodic(), 1u);
  EXPECT_EQ(clock_->NextDue(), kStart + 11 * F + 5) << "frame 2 on the new grid";
}

}  // namespace
}  // namespace ombrix::media
