#include "media/filters/buffering/delivery_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace ombrix::media {
namespace {

constexpr auto kWait = std::chrono::seconds(10);

// Records what it is handed. Deliveries can be held at a gate, so a test can fill the queue
// behind a delivery in progress; a chosen start time makes a delivery fail.
class RecordingDeliverer : public QueueDeliverer {
 public:
  HRESULT Deliver(const QueuedSample& sample) override {
    std::unique_lock lock(mutex_);
    entered_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return gateOpen_; });
    delivered_.push_back(sample.info.start);
    bytes_.push_back(sample.bytes);
    buffers_.insert(sample.bytes.data());
    changed_.notify_all();
    return sample.info.start == failingStart_ ? E_FAIL : S_OK;
  }
  void DeliveryFailed(HRESULT result, const QueuedSample& sample) override {
    std::lock_guard lock(mutex_);
    failures_.push_back({result, sample.info.start});
    changed_.notify_all();
  }

  void CloseGate() { SetGate(false); }
  void OpenGate() { SetGate(true); }
  void FailAt(REFERENCE_TIME start) { failingStart_ = start; }
  // True once a delivery has begun (it may be waiting at the gate).
  bool WaitUntilEntered() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kWait, [this] { return entered_; });
  }
  bool WaitForDeliveries(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kWait, [&] { return delivered_.size() >= count; });
  }
  bool WaitForFailures(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kWait, [&] { return failures_.size() >= count; });
  }
  std::vector<REFERENCE_TIME> delivered() {
    std::lock_guard lock(mutex_);
    return delivered_;
  }

  struct Failure {
    HRESULT result;
    REFERENCE_TIME start;
  };
  std::vector<Failure> failures() {
    std::lock_guard lock(mutex_);
    return failures_;
  }
  std::vector<std::vector<std::uint8_t>> bytes() {
    std::lock_guard lock(mutex_);
    return bytes_;
  }
  std::size_t distinctBuffers() {
    std::lock_guard lock(mutex_);
    return buffers_.size();
  }

 private:
  void SetGate(bool open) {
    std::lock_guard lock(mutex_);
    gateOpen_ = open;
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  bool gateOpen_ = true;
  bool entered_ = false;
  REFERENCE_TIME failingStart_ = -1;
  std::vector<REFERENCE_TIME> delivered_;
  std::vector<std::vector<std::uint8_t>> bytes_;
  std::vector<Failure> failures_;
  std::set<const std::uint8_t*> buffers_;
};

class DeliveryQueueTest : public ::testing::Test {
 protected:
  PushResult PushAt(REFERENCE_TIME start, std::size_t size = 16) {
    std::vector<std::uint8_t> bytes(size, static_cast<std::uint8_t>(start));
    return queue_.Push(bytes, QueuedSampleInfo{start, start + 1, 0});
  }
  // Starts a queue of `capacity` and pushes the first sample, which is then held at the gate.
  void StartWithADeliveryHeld(std::size_t capacity) {
    ASSERT_EQ(queue_.Start(capacity, 64), S_OK);
    deliverer_.CloseGate();
    ASSERT_EQ(PushAt(0), PushResult::Queued);
    ASSERT_TRUE(deliverer_.WaitUntilEntered());
  }

  RecordingDeliverer deliverer_;
  DeliveryQueue queue_{deliverer_};
};

TEST_F(DeliveryQueueTest, DeliversEverySampleInPushOrderWithItsBytes) {
  ASSERT_EQ(queue_.Start(4, 64), S_OK);
  std::vector<REFERENCE_TIME> pushed;
  for (REFERENCE_TIME start = 1; start <= 200; ++start) {
    // A producer faster than the consumer finds the queue full now and then; what is queued
    // must still arrive in order.
    if (PushAt(start, static_cast<std::size_t>(start % 7) + 1) == PushResult::Queued) pushed.push_back(start);
  }
  ASSERT_TRUE(deliverer_.WaitForDeliveries(pushed.size()));
  EXPECT_EQ(deliverer_.delivered(), pushed);
  const auto bytes = deliverer_.bytes();
  for (std::size_t i = 0; i < pushed.size(); ++i) {
    EXPECT_EQ(bytes[i], std::vector<std::uint8_t>(static_cast<std::size_t>(pushed[i] % 7) + 1,
                                                  static_cast<std::uint8_t>(pushed[i])));
  }
}

TEST_F(DeliveryQueueTest, DropsWhenFullWithoutWaitingAndRecoversOnceDrained) {
  StartWithADeliveryHeld(3);
  // The held delivery keeps its slot: two more fit.
  EXPECT_EQ(PushAt(1), PushResult::Queued);
  EXPECT_EQ(PushAt(2), PushResult::Queued);
  EXPECT_EQ(PushAt(3), PushResult::Full);
  EXPECT_EQ(PushAt(4), PushResult::Full);
  deliverer_.OpenGate();
  ASSERT_TRUE(deliverer_.WaitForDeliveries(3));
  EXPECT_EQ(PushAt(5), PushResult::Queued);
  ASSERT_TRUE(deliverer_.WaitForDeliveries(4));
  EXPECT_EQ(deliverer_.delivered(), (std::vector<REFERENCE_TIME>{0, 1, 2, 5}));
}

TEST_F(DeliveryQueueTest, ReportsAFailedDeliveryAndGoesOn) {
  deliverer_.FailAt(2);
  ASSERT_EQ(queue_.Start(8, 64), S_OK);
  for (REFERENCE_TIME start = 1; start <= 3; ++start) ASSERT_EQ(PushAt(start), PushResult::Queued);
  ASSERT_TRUE(deliverer_.WaitForDeliveries(3));
  ASSERT_TRUE(deliverer_.WaitForFailures(1));
  const auto failures = deliverer_.failures();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].result, E_FAIL);
  EXPECT_EQ(failures[0].start, 2);
  EXPECT_EQ(deliverer_.delivered(), (std::vector<REFERENCE_TIME>{1, 2, 3}));
}

TEST_F(DeliveryQueueTest, StopWaitsForTheDeliveryInProgressAndDiscardsTheRest) {
  StartWithADeliveryHeld(4);
  ASSERT_EQ(PushAt(1), PushResult::Queued);
  // The gate opens only once Stop has begun, which the queue shows by refusing new samples.
  std::thread opener([this] {
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (PushAt(99) != PushResult::Discarded && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::yield();
    }
    deliverer_.OpenGate();
  });
  queue_.Stop();
  opener.join();
  // Once Stop has returned the deliverer is never called again.
  EXPECT_EQ(deliverer_.delivered(), (std::vector<REFERENCE_TIME>{0}));
  EXPECT_EQ(PushAt(2), PushResult::Discarded);
  queue_.Stop();  // idempotent
}

TEST_F(DeliveryQueueTest, FlushDiscardsWhatWaitsAndKeepsRunning) {
  StartWithADeliveryHeld(4);
  ASSERT_EQ(PushAt(1), PushResult::Queued);
  ASSERT_EQ(PushAt(2), PushResult::Queued);
  queue_.Flush();
  deliverer_.OpenGate();
  ASSERT_EQ(PushAt(3), PushResult::Queued);
  ASSERT_TRUE(deliverer_.WaitForDeliveries(2));
  EXPECT_EQ(deliverer_.delivered(), (std::vector<REFERENCE_TIME>{0, 3}));
}

TEST_F(DeliveryQueueTest, RestartsWithANewCapacity) {
  EXPECT_EQ(PushAt(0), PushResult::Discarded);  // never started
  EXPECT_EQ(queue_.Start(0, 64), E_INVALIDARG);
  ASSERT_EQ(queue_.Start(2, 64), S_OK);
  EXPECT_EQ(queue_.Start(5, 64), S_FALSE);
  queue_.Stop();
  StartWithADeliveryHeld(5);
  for (REFERENCE_TIME start = 1; start <= 4; ++start) EXPECT_EQ(PushAt(start), PushResult::Queued);
  EXPECT_EQ(PushAt(5), PushResult::Full);
  deliverer_.OpenGate();
  ASSERT_TRUE(deliverer_.WaitForDeliveries(5));
}

// Flat memory: samples of one size travel in the same few buffers however many pass.
TEST_F(DeliveryQueueTest, ReusesItsSlotBuffers) {
  ASSERT_EQ(queue_.Start(3, 4096), S_OK);
  std::size_t queued = 0;
  for (REFERENCE_TIME start = 0; start < 300; ++start) {
    if (PushAt(start, 4096) == PushResult::Queued) ++queued;
  }
  ASSERT_TRUE(deliverer_.WaitForDeliveries(queued));
  EXPECT_LE(deliverer_.distinctBuffers(), 3u);
}

}  // namespace
}  // namespace ombrix::media
