// Time order across streams, and the bounds that keep a stalled stream from holding the others.
#include "media/filters/asf_mux/writer/interleaver.h"

#include <gtest/gtest.h>

namespace ombrix::media::asf {
namespace {

// REFERENCE_TIME counts units of 100 ns, so 10'000 of them make one millisecond.
constexpr REFERENCE_TIME kMs = 10'000;

// Takes milliseconds and scales them to REFERENCE_TIME. The payload is zero bytes, since these
// tests look at its size and not its contents.
QueuedObject Object(size_t stream, REFERENCE_TIME ms, size_t bytes = 1) {
  return {stream, ms * kMs, false, std::vector<std::uint8_t>(bytes)};
}

// (stream, ms) of what comes out now.
std::vector<std::pair<size_t, REFERENCE_TIME>> PopAllReady(Interleaver& interleaver) {
  // Stops at the first empty answer, which means "nothing may go yet" and not that the queue is
  // empty; later pushes can make more objects ready.
  std::vector<std::pair<size_t, REFERENCE_TIME>> out;
  while (auto o = interleaver.PopReady()) out.emplace_back(o->stream, o->time / kMs);
  return out;
}

using Order = std::vector<std::pair<size_t, REFERENCE_TIME>>;

TEST(AsfInterleaver, ReleasesInTimeOrderOnceEveryStreamHasData) {
  Interleaver interleaver(2, {});
  interleaver.Push(Object(0, 0));
  interleaver.Push(Object(0, 66));
  interleaver.Push(Object(0, 133));
  EXPECT_EQ(PopAllReady(interleaver), Order{}) << "audio may still bring something earlier";
  interleaver.Push(Object(1, 46));
  // Object 66 stays queued: once 46 has gone, stream 1 is empty and could still send something
  // between 46 and 66.
  EXPECT_EQ(PopAllReady(interleaver), (Order{{0, 0}, {1, 46}}));
  interleaver.Push(Object(1, 92));
  interleaver.Push(Object(1, 139));
  // Here 139 is the one held back, because stream 0 runs empty after 133.
  EXPECT_EQ(PopAllReady(interleaver), (Order{{0, 66}, {1, 92}, {0, 133}}));
}

TEST(AsfInterleaver, EqualTimesGoInStreamOrder) {
  Interleaver interleaver(2, {});
  // The higher stream is pushed first, so plain arrival order would give the wrong answer.
  interleaver.Push(Object(1, 10));
  interleaver.Push(Object(0, 10));
  EXPECT_EQ(interleaver.PopReady()->stream, 0u);
}

TEST(AsfInterleaver, StalledStreamHoldsOthersForTheWindowOnly) {
  Interleaver interleaver(2, {.window = 500 * kMs});
  for (REFERENCE_TIME ms = 0; ms <= 500; ms += 100) interleaver.Push(Object(0, ms));
  EXPECT_EQ(PopAllReady(interleaver), Order{}) << "500 ms queued is within the window";
  interleaver.Push(Object(0, 600));
  // With 600 queued the span is 600 - 0 = 600 ms, over the 500 ms window, so 0 goes. What is left
  // spans 600 - 100 = 500 ms, which fits again.
  EXPECT_EQ(PopAllReady(interleaver), (Order{{0, 0}})) << "only as much as exceeds the window goes";
  interleaver.Push(Object(0, 700));
  EXPECT_EQ(PopAllReady(interleaver), (Order{{0, 100}}));
}

TEST(AsfInterleaver, ByteLimitBoundsTheQueue) {
  // A window of 1000 seconds never fills here and stream 1 sends nothing, so the byte limit alone
  // can release objects. Ten objects of 100 bytes just fit; the eleventh makes 1100 and pushes the
  // oldest out.
  Interleaver interleaver(2, {.window = 1000 * 1000 * kMs, .byteLimit = 1000});
  for (int i = 0; i < 100; ++i) {
    interleaver.Push(Object(0, i, 100));
    PopAllReady(interleaver);
    EXPECT_LE(interleaver.queuedBytes(), 1000u);
  }
}

TEST(AsfInterleaver, EndedStreamIsNotWaitedForUntilItSendsAgain) {
  Interleaver interleaver(2, {});
  interleaver.Push(Object(0, 0));
  interleaver.EndStream(1);
  EXPECT_EQ(PopAllReady(interleaver), (Order{{0, 0}}));
  interleaver.Push(Object(1, 50));
  interleaver.Push(Object(0, 66));
  interleaver.Push(Object(0, 100));
  // Pushing to stream 1 undid its EndStream. Its object 50 is the earliest and goes, then stream 1
  // is empty but live, so 66 and 100 wait.
  EXPECT_EQ(PopAllReady(interleaver), (Order{{1, 50}})) << "audio flows again, so video waits for it again";
}

TEST(AsfInterleaver, LateObjectIsReleasedNotLost) {
  Interleaver interleaver(2, {.window = 100 * kMs});
  interleaver.Push(Object(0, 0));
  interleaver.Push(Object(0, 200));
  EXPECT_EQ(PopAllReady(interleaver), (Order{{0, 0}}));
  interleaver.Push(Object(1, 10));  // earlier than what already went
  // Both streams hold data at this point, so the smaller time wins even though it lies outside the
  // window behind 200.
  EXPECT_EQ(PopAllReady(interleaver), (Order{{1, 10}}));
  // PopAny does not wait for the empty stream 1, which would still hold 200 back from PopReady. On
  // an empty queue it returns nothing.
  EXPECT_EQ(interleaver.PopAny()->time, 200 * kMs);
  EXPECT_FALSE(interleaver.PopAny());
}

}  // namespace
}  // namespace ombrix::media::asf
