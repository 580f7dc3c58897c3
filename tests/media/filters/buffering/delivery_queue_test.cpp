#include "media/filters/buffering/delivery_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ombrix::media {
namespace {

constexpr auto kWait = std::chrono::seconds(10);

// An item that says which it was; the shared token lets a test see whether the queue still
// holds it (as it would hold a sample of a pool).
struct Item {
  int id = -1;
  std::shared_ptr<int> token;
};

// Records what it is handed. Deliveries can be held at a gate, so a test can fill the queue
// behind a delivery in progress; a chosen id makes a delivery fail.
class RecordingDeliverer : public QueueDeliverer<Item> {
 public:
  HRESULT Deliver(Item& item) override {
    std::unique_lock lock(mutex_);
    entered_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return gateOpen_; });
    delivered_.push_back(item.id);
    changed_.notify_all();
    return item.id == failingId_ ? E_FAIL : S_OK;
  }
  void DeliveryFailed(HRESULT result, const Item& item) override {
    std::lock_guard lock(mutex_);
    failures_.push_back({result, item.id});
    changed_.notify_all();
  }

  void CloseGate() { SetGate(false); }
  void OpenGate() { SetGate(true); }
  void FailAt(int id) { failingId_ = id; }
  // True once a delivery has begun (it may be waiting at the gate).
  bool WaitUntilEntered() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kWait, [this] { return entered_; });
  }
  bool WaitForDeliveries(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kWait, [&] { return delivered_.size() >= count; });
  }
  std::vector<int> delivered() {
    std::lock_guard lock(mutex_);
    return delivered_;
  }

  struct Failure {
    HRESULT result;
    int id;
  };
  std::vector<Failure> failures() {
    std::lock_guard lock(mutex_);
    return failures_;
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
  int failingId_ = -1;
  std::vector<int> delivered_;
  std::vector<Failure> failures_;
};

class DeliveryQueueTest : public ::testing::Test {
 protected:
  PushResult Push(int id) { return queue_.Push(Item{id, token_}); }
  // Starts a queue of `capacity` and pushes item 0, whose delivery is then held at the gate.
  void StartWithADeliveryHeld(std::size_t capacity) {
    ASSERT_EQ(queue_.Start(capacity), S_OK);
    deliverer_.CloseGate();
    ASSERT_EQ(Push(0), PushResult::Queued);
    ASSERT_TRUE(deliverer_.WaitUntilEntered());
  }
  // Items the queue (or a delivery) still holds.
  long Held() const { return token_.use_count() - 1; }

  std::shared_ptr<int> token_ = std::make_shared<int>(0);
  RecordingDeliverer deliverer_;
  DeliveryQueue<Item> queue_{deliverer_};
};

TEST_F(DeliveryQueueTest, DeliversEveryItemInPushOrder) {
  ASSERT_EQ(queue_.Start(4), S_OK);
  std::vector<int> queued;
  // A producer faster than the consumer finds the queue full now and then; what is queued must
  // still arrive in order.
  for (int id = 1; id <= 500; ++id) {
    if (Push(id) == PushResult::Queued) queued.push_back(id);
  }
  ASSERT_TRUE(deliverer_.WaitForDeliveries(queued.size()));
  EXPECT_EQ(deliverer_.delivered(), queued);
}

TEST_F(DeliveryQueueTest, RefusesWhenFullWithoutWaitingAndRecoversOnceDrained) {
  StartWithADeliveryHeld(2);
  // The held delivery has left the queue: two more fit.
  EXPECT_EQ(Push(1), PushResult::Queued);
  EXPECT_EQ(Push(2), PushResult::Queued);
  EXPECT_EQ(Push(3), PushResult::Full);
  EXPECT_EQ(Push(4), PushResult::Full);
  EXPECT_EQ(Held(), 3);  // a refused item is not kept
  deliverer_.OpenGate();
  ASSERT_TRUE(deliverer_.WaitForDeliveries(3));
  EXPECT_EQ(Push(5), PushResult::Queued);
  ASSERT_TRUE(deliverer_.WaitForDeliveries(4));
  EXPECT_EQ(deliverer_.delivered(), (std::vector<int>{0, 1, 2, 5}));
}

TEST_F(DeliveryQueueTest, ReportsAFailedDeliveryAndGoesOn) {
  deliverer_.FailAt(2);
  ASSERT_EQ(queue_.Start(8), S_OK);
  for (int id = 1; id <= 3; ++id) ASSERT_EQ(Push(id), PushResult::Queued);
  ASSERT_TRUE(deliverer_.WaitForDeliveries(3));
  queue_.Stop();  // the report comes before the next delivery, so all are in once stopped
  const auto failures = deliverer_.failures();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].result, E_FAIL);
  EXPECT_EQ(failures[0].id, 2);
  EXPECT_EQ(deliverer_.delivered(), (std::vector<int>{1, 2, 3}));
}

TEST_F(DeliveryQueueTest, StopWaitsForTheDeliveryInProgressAndDropsTheRest) {
  StartWithADeliveryHeld(4);
  ASSERT_EQ(Push(1), PushResult::Queued);
  // The gate opens only once Stop has begun, which the queue shows by refusing new items.
  std::thread opener([this] {
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (Push(99) != PushResult::Discarded && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::yield();
    }
    deliverer_.OpenGate();
  });
  queue_.Stop();
  opener.join();
  // Once Stop has returned the deliverer is never called again, and nothing is held.
  EXPECT_EQ(deliverer_.delivered(), (std::vector<int>{0}));
  EXPECT_EQ(Held(), 0);
  EXPECT_EQ(Push(2), PushResult::Discarded);
  EXPECT_EQ(Held(), 0);
  queue_.Stop();  // idempotent
}

TEST_F(DeliveryQueueTest, FlushDropsWhatWaitsAndKeepsRunning) {
  StartWithADeliveryHeld(4);
  ASSERT_EQ(Push(1), PushResult::Queued);
  ASSERT_EQ(Push(2), PushResult::Queued);
  queue_.Flush();
  EXPECT_EQ(Held(), 1);  // only the delivery in progress
  deliverer_.OpenGate();
  ASSERT_EQ(Push(3), PushResult::Queued);
  ASSERT_TRUE(deliverer_.WaitForDeliveries(2));
  EXPECT_EQ(deliverer_.delivered(), (std::vector<int>{0, 3}));
}

TEST_F(DeliveryQueueTest, RestartsWithANewCapacity) {
  EXPECT_EQ(Push(0), PushResult::Discarded);  // never started
  EXPECT_EQ(queue_.Start(0), E_INVALIDARG);
  ASSERT_EQ(queue_.Start(1), S_OK);
  EXPECT_EQ(queue_.Start(5), S_FALSE);
  queue_.Stop();
  StartWithADeliveryHeld(5);
  for (int id = 1; id <= 5; ++id) EXPECT_EQ(Push(id), PushResult::Queued);
  EXPECT_EQ(Push(6), PushResult::Full);
  deliverer_.OpenGate();
  ASSERT_TRUE(deliverer_.WaitForDeliveries(6));
}

}  // namespace
}  // namespace ombrix::media
