/*
 * Runs the buffering filter in a graph between a source that the test feeds by hand and a sink
 * that records, stalls or fails on request. Build connects the three, and the tests then push
 * numbered samples whose times and fill bytes derive from the number, and compare them with what
 * the sink kept and which events were posted. Deliveries go on apart from the pushing thread, so
 * the tests wait on the sink or for events before they judge results. The first suite runs for
 * video and audio, the second for video alone.
 */
#include "media/filters/buffering/buffering_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <ostream>
#include <string>

#include "media/filter_base/mem_allocator.h"
#include "media/filters/buffering/buffering_plan.h"
#include "tests/media/filters/buffering/doubles/graph_fixture.h"
#include "tests/media/filters/buffering/doubles/push_source.h"
#include "tests/media/filters/buffering/doubles/recording_sink.h"
#include "tests/media/filters/buffering/doubles/test_media_types.h"

namespace ombrix::media {
namespace {

using testing::GraphEvent;
using testing::PushSource;
using testing::RecordingSink;

struct StreamCase {
  const char* name;
  // A function instead of a value, so each fixture builds its own type when it is constructed.
  MediaType (*type)();
  LONG sampleBytes;
  REFERENCE_TIME interval;
  LONG_PTR processedParam;  // param1 of EC_BUFFERING_SAMPLE_PROCESSED
  LONG_PTR fullParam;       // param1 of EC_BUFFERING_BUFFER_FULL
};

// gtest finds this by argument-dependent lookup and prints the name instead of the raw bytes of
// the struct.
void PrintTo(const StreamCase& c, std::ostream* out) { *out << c.name; }

// YUY2 takes two bytes a pixel, so a video sample has 64 * 48 * 2 = 6144 bytes. Intervals are in
// units of 100 ns: about 33 ms for video and 100 ms for audio.
const StreamCase kStreams[] = {
    {"Video", [] { return testing::VideoType(MEDIASUBTYPE_YUY2, 64, 48, 333333); }, 64 * 48 * 2, 333333, 1, 1},
    {"Audio", [] { return testing::PcmType(); }, 4410, 1'000'000, 0, 2},
};

class BufferingFilterTest : public testing::FilterGraphTest, public ::testing::WithParamInterface<StreamCase> {
 protected:
  // Fatal gtest assertions cannot be used in a constructor, so the check that buffering_ was
  // really created is left to Build and to the test that does without it.
  BufferingFilterTest() : type_(GetParam().type()) {
    source_ = MakeFilter<PushSource>(type_, GetParam().sampleBytes);
    CreateBufferingFilter(IID_IBaseFilter, buffering_.PutVoid());
    sink_ = MakeFilter<RecordingSink>();
  }
  void Build() {
    ASSERT_TRUE(buffering_);
    Add(source_.Get(), u"Source");
    Add(buffering_.Get(), u"Buffering Filter");
    Add(sink_.Get(), u"Sink");
    Connect(source_->OutputPin(), PinOf(buffering_.Get(), u"In").Get());
    Connect(PinOf(buffering_.Get(), u"Out").Get(), sink_->InputPin());
  }
  // Samples adjoin: number n runs from StartOf(n) to StartOf(n + 1), so video sample 2 spans
  // 666666 to 999999.
  REFERENCE_TIME StartOf(int n) const { return n * GetParam().interval; }
  // The fill is the low byte of n and repeats after 256 samples; beyond that only the times tell
  // samples apart.
  HRESULT Push(int n) { return source_->PushFilled(static_cast<BYTE>(n), StartOf(n), StartOf(n + 1)); }
  // Asked of the buffering plan instead of written as a number, so the expected drops follow a
  // change of the plan.
  std::size_t PoolSamples() const {
    return BufferedSamplesFor(type_.Get(), static_cast<std::size_t>(GetParam().sampleBytes));
  }

  MediaType type_;
  ComPtr<PushSource> source_;
  ComPtr<IBaseFilter> buffering_;
  ComPtr<RecordingSink> sink_;
};

// The copies keep the samples' properties, the discontinuity of a resumed stream among them.
TEST_P(BufferingFilterTest, PassesTheTypeAndEverySampleInOrderAndReportsEach) {
  Build();
  EXPECT_TRUE(IsSameMediaType(sink_->ConnectionType().Get(), type_.Get()));
  ASSERT_EQ(control->Run(), S_OK);
  // No more than the pool holds, so none is dropped however the threads are scheduled.
  const int kSamples = static_cast<int>(std::min<std::size_t>(20, PoolSamples()));
  // Marks samples 1, 4, 7 and so on, so the flag must change between neighbours and a constant
  // value would fail.
  auto resumes = [](int n) { return n % 3 == 1; };
  for (int n = 0; n < kSamples; ++n)
    ASSERT_EQ(source_->PushFilled(static_cast<BYTE>(n), StartOf(n), StartOf(n + 1), resumes(n)), S_OK);
  ASSERT_EQ(source_->PushEndOfStream(), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(kSamples));
  EXPECT_TRUE(sink_->WaitForEndOfStream());

  const auto samples = sink_->Samples();
  ASSERT_EQ(samples.size(), static_cast<std::size_t>(kSamples));
  for (int n = 0; n < kSamples; ++n) {
    EXPECT_EQ(samples[n].bytes, std::vector<BYTE>(GetParam().sampleBytes, static_cast<BYTE>(n))) << n;
    EXPECT_EQ(samples[n].start, StartOf(n));
    EXPECT_EQ(samples[n].stop, StartOf(n + 1));
    EXPECT_TRUE(samples[n].syncPoint);
    EXPECT_EQ(samples[n].discontinuity, resumes(n)) << n;
  }
  // The event for a sample may come after the sink has recorded it, hence a bounded wait for all
  // of them.
  const auto processed = EventsOf(EC_BUFFERING_SAMPLE_PROCESSED, kSamples);
  ASSERT_EQ(processed.size(), static_cast<std::size_t>(kSamples));
  for (int n = 0; n < kSamples; ++n) {
    EXPECT_EQ(processed[n].param1, GetParam().processedParam);
    // 10,000 units of 100 ns make a millisecond, and the division truncates: video sample 3 starts
    // at 999999 and is reported as 99.
    EXPECT_EQ(processed[n].param2, StartOf(n) / 10'000) << "the time stamp in ms";
  }
}

// A downstream that does not keep up fills the pool; every later sample is dropped at once with
// an event, the source never waits, and what was kept arrives in order once it catches up.
TEST_P(BufferingFilterTest, SlowDownstreamMakesItDropWithoutHoldingUpTheSource) {
  Build();
  sink_->CloseGate();
  ASSERT_EQ(control->Run(), S_OK);
  ASSERT_EQ(Push(0), S_OK);
  // Sample 0 has to be stuck at the sink before the rest is pushed, or samples could drain
  // meanwhile and fewer would be dropped.
  ASSERT_TRUE(sink_->WaitUntilHeld());

  const int total = static_cast<int>(PoolSamples()) + 25;
  // Pushing from a second thread lets a blocked source show as a time-out below. A dropped sample
  // still returns S_OK to the source.
  auto pushes = std::async(std::launch::async, [&] {
    for (int n = 1; n < total; ++n) {
      if (Push(n) != S_OK) return false;
    }
    return true;
  });
  ASSERT_EQ(pushes.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the source was held up";
  EXPECT_TRUE(pushes.get());

  // The sample held at the sink counts against the limit too, so numbers 0 to PoolSamples() - 1
  // are kept and the other 25 are dropped.
  const std::size_t dropped = static_cast<std::size_t>(total) - PoolSamples();
  const auto full = EventsOf(EC_BUFFERING_BUFFER_FULL, dropped);
  ASSERT_EQ(full.size(), dropped);
  for (const GraphEvent& event : full) {
    EXPECT_EQ(event.param1, GetParam().fullParam);
    EXPECT_EQ(event.param2, 1) << "the limit, not out of memory";
  }

  sink_->OpenGate();
  // The backlog must have gone down before the next push, so that sample finds room.
  ASSERT_TRUE(sink_->WaitForSamples(PoolSamples()));
  ASSERT_EQ(Push(total), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(PoolSamples() + 1));
  const auto samples = sink_->Samples();
  for (std::size_t n = 0; n < PoolSamples(); ++n) EXPECT_EQ(samples[n].start, StartOf(static_cast<int>(n)));
  EXPECT_EQ(samples.back().start, StartOf(total));
  control->Stop();
  // The expected drops were taken above, so one more here would mean that a sample was dropped
  // after the sink caught up.
  for (const GraphEvent& event : PendingEvents()) EXPECT_NE(event.code, EC_BUFFERING_BUFFER_FULL);
}

INSTANTIATE_TEST_SUITE_P(Streams, BufferingFilterTest, ::testing::ValuesIn(kStreams),
                         [](const auto& info) { return std::string(info.param.name); });

// A fixture of its own lets these tests be instantiated for video alone; under the base fixture
// they would run for audio as well.
class BufferingFilterVideoTest : public BufferingFilterTest {};

TEST_P(BufferingFilterVideoTest, ReportsAFailingDownstreamOncePerRun) {
  Build();
  sink_->FailWith(VFW_E_RUNTIME_ERROR);
  ASSERT_EQ(control->Run(), S_OK);
  // The pushes succeed although the sink fails: the failure reaches the application as an event,
  // not the source as a result.
  for (int n = 0; n < 3; ++n) ASSERT_EQ(Push(n), S_OK);
  // Failed samples are not kept by the sink, so attempts are counted. Three of them show that
  // delivery goes on after the first error.
  ASSERT_TRUE(sink_->WaitForAttempts(3));
  const auto errors = EventsOf(EC_BUFFERING_DOWNSTREAM_ERROR, 1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].param1, 0);
  EXPECT_EQ(errors[0].param2, VFW_E_RUNTIME_ERROR);
  ASSERT_EQ(control->Stop(), S_OK);  // every delivery of the run has reported by now
  for (const GraphEvent& event : PendingEvents()) {
    EXPECT_NE(event.code, EC_BUFFERING_DOWNSTREAM_ERROR) << "reported again";
    EXPECT_NE(event.code, EC_BUFFERING_SAMPLE_PROCESSED) << "a failed sample counted as processed";
  }

  ASSERT_EQ(control->Run(), S_OK);
  // The sink is still set to fail, so this sample must raise the error anew.
  ASSERT_EQ(Push(3), S_OK);
  EXPECT_EQ(EventsOf(EC_BUFFERING_DOWNSTREAM_ERROR, 1).size(), 1u) << "a new run reports again";
}

TEST_P(BufferingFilterVideoTest, AnswersItsInterfaceAndTakesOnlyVideoAndAudio) {
  ASSERT_TRUE(buffering_);
  ComPtr<IUnknown> buffering;
  EXPECT_EQ(buffering_->QueryInterface(IID_IBufferingFilter, buffering.PutVoid()), S_OK);
  ComPtr<IPin> input = PinOf(buffering_.Get(), u"In");
  ASSERT_TRUE(input);
  // A shallow copy: it shares the format block with type_, which remains the owner, so it must not
  // be freed here.
  AM_MEDIA_TYPE stream = type_.Get();
  stream.majortype = MEDIATYPE_Stream;
  // Only a failure code passes; S_FALSE would not.
  EXPECT_LT(input->QueryAccept(&stream), 0);
  EXPECT_EQ(input->QueryAccept(&type_.Get()), S_OK);
}

// The source's samples go down as they are, held by reference, and each goes back to the
// source's pool once the last holder lets go.
TEST_P(BufferingFilterVideoTest, HandsTheSourcesOwnSamplesDownAndGivesThemBackWhenDone) {
  Build();
  ComPtr<IMemInputPin> input;
  PinOf(buffering_.Get(), u"In")->QueryInterface(IID_IMemInputPin, input.PutVoid());
  ComPtr<IMemAllocator> agreed;
  ASSERT_EQ(input->GetAllocator(agreed.Put()), S_OK);
  // OutstandingCount is not part of IMemAllocator. The cast holds only as long as the pins agree
  // on a MemAllocator.
  auto* pool = static_cast<MemAllocator*>(agreed.Get());
  ALLOCATOR_PROPERTIES props{};
  ASSERT_EQ(pool->GetProperties(&props), S_OK);
  EXPECT_GE(static_cast<std::size_t>(props.cBuffers), PoolSamples() + kSourceBuffers) << "the source would drop";

  sink_->CloseGate();
  ASSERT_EQ(control->Run(), S_OK);
  for (int n = 0; n < 3; ++n) ASSERT_EQ(Push(n), S_OK);
  ASSERT_TRUE(sink_->WaitUntilHeld());
  EXPECT_EQ(pool->OutstandingCount(), 3u) << "one at the sink, two queued";
  sink_->OpenGate();
  ASSERT_TRUE(sink_->WaitForSamples(3));
  // The sink records a sample before its Receive returns, so the filter may still hold the last
  // one until the run has ended.
  ASSERT_EQ(control->Stop(), S_OK);
  EXPECT_EQ(pool->OutstandingCount(), 0u);
  const auto samples = sink_->Samples();
  const auto pushed = source_->Pushed();
  // All three were outstanding at once and so are distinct objects, which makes equal addresses
  // proof of the same sample.
  for (int n = 0; n < 3; ++n) EXPECT_EQ(samples[n].identity, pushed[n]) << n;
}

// A sample of another pool is not the filter's to hold: it goes down as a copy.
TEST_P(BufferingFilterVideoTest, CopiesASampleOfAnotherPool) {
  Build();
  ComPtr<MemAllocator> other = com::MakeComObject<MemAllocator>();
  ALLOCATOR_PROPERTIES props{1, GetParam().sampleBytes, 1, 0};
  ALLOCATOR_PROPERTIES actual{};
  ASSERT_EQ(other->SetProperties(&props, &actual), S_OK);
  // GetBuffer fails on an allocator that has not been committed.
  ASSERT_EQ(other->Commit(), S_OK);
  ComPtr<IMediaSample> sample;
  ASSERT_EQ(other->GetBuffer(sample.Put(), nullptr, nullptr, 0), S_OK);
  BYTE* bytes = nullptr;
  sample->GetPointer(&bytes);
  std::fill(bytes, bytes + GetParam().sampleBytes, BYTE{7});
  sample->SetActualDataLength(GetParam().sampleBytes);
  ComPtr<IMemInputPin> input;
  PinOf(buffering_.Get(), u"In")->QueryInterface(IID_IMemInputPin, input.PutVoid());

  ASSERT_EQ(control->Run(), S_OK);
  // Calling the pin directly bypasses the source, whose samples come from the agreed pool.
  ASSERT_EQ(input->Receive(sample.Get()), S_OK);
  EXPECT_EQ(other->OutstandingCount(), 1u) << "only the caller holds it";
  ASSERT_TRUE(sink_->WaitForSamples(1));
  const auto samples = sink_->Samples();
  // The caller still holds the original, so its address cannot have been reused for the copy.
  EXPECT_NE(samples[0].identity, sample.Get());
  EXPECT_EQ(samples[0].bytes, std::vector<BYTE>(GetParam().sampleBytes, 7));
  control->Stop();
}

// Index 0 is the video entry; reordering kStreams would change what this suite runs on.
INSTANTIATE_TEST_SUITE_P(Streams, BufferingFilterVideoTest, ::testing::Values(kStreams[0]),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ombrix::media
