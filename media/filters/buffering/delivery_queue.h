// DeliveryQueue: a bounded first-in first-out queue of items with its own delivery thread.
//
// The producer (an upstream streaming thread) pushes items and never waits for the consumer: when
// the queue is full the item is refused at once and Push says so. The delivery thread hands the
// items to the deliverer in push order, one at a time, and reports each failed delivery back to
// it. Memory is flat: the ring of items is made once at Start. An item is destroyed (for a sample,
// returned to its pool) outside the queue's lock, once delivered or discarded. The delivery thread
// is woken only when it waits for an item, so a consumer that keeps up costs one wake per item
// and one that lags behind none.
//
// Lifetime: the deliverer is borrowed and must outlive the queue's running time; it is never
// called once Stop has returned. Destruction stops the queue.
// Threads: Push from any thread; Start, Stop and Flush from any thread but the delivery thread
// (they are serialised among themselves). The deliverer is called on the delivery thread only,
// with no lock of the queue held.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/win/types.h"

namespace ombrix::media {

template <class Item>
class QueueDeliverer {
 public:
  // Hands one item on; a failure result is reported back through DeliveryFailed.
  virtual HRESULT Deliver(Item& item) = 0;
  virtual void DeliveryFailed(HRESULT result, const Item& item) = 0;

 protected:
  ~QueueDeliverer() = default;
};

enum class PushResult {
  Queued,
  Full,       // every place was taken: the item is dropped
  Discarded,  // the queue is not running: the item is dropped
};

// Item: default-constructible and movable; a moved-from or default item holds nothing.
template <class Item>
class DeliveryQueue {
 public:
  explicit DeliveryQueue(QueueDeliverer<Item>& deliverer) : deliverer_(deliverer) {}
  ~DeliveryQueue() { Stop(); }
  DeliveryQueue(const DeliveryQueue&) = delete;
  DeliveryQueue& operator=(const DeliveryQueue&) = delete;

  // Makes room for `capacity` waiting items and starts the delivery thread. S_FALSE when already
  // running (the capacity is then unchanged); E_INVALIDARG for 0; E_OUTOFMEMORY; E_FAIL when no
  // thread can be started.
  HRESULT Start(std::size_t capacity);
  // Discards what is waiting, waits for a delivery in progress and ends the thread. Idempotent.
  void Stop();
  // Discards what is waiting; a delivery in progress finishes. The queue keeps running.
  void Flush();

  // Never waits for a delivery. On any result but Queued the item is dropped.
  PushResult Push(Item item);
  // Items pushed and not yet done with: waiting, or in delivery until the item is destroyed.
  std::size_t Outstanding() const;

 private:
  void DeliverUntilStopped();
  // Waits for the next item; false when the queue stops.
  bool WaitForNext(Item* item);
  // Moves what is waiting out, for the caller to destroy without the lock.
  std::vector<Item> TakeWaitingLocked();

  QueueDeliverer<Item>& deliverer_;
  std::mutex control_;  // serialises Start, Stop and Flush; taken before mutex_

  mutable std::mutex mutex_;  // guards everything below
  std::condition_variable changed_;
  std::vector<Item> ring_;  // waiting items from head_, count_ of them, in push order
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  bool running_ = false;
  bool stopping_ = false;
  bool consumerWaiting_ = false;  // the delivery thread sleeps on changed_
  bool delivering_ = false;       // the delivery thread holds an item it took
  std::thread thread_;
};

template <class Item>
HRESULT DeliveryQueue<Item>::Start(std::size_t capacity) {
  if (capacity == 0) return E_INVALIDARG;
  std::lock_guard control(control_);
  {
    std::lock_guard lock(mutex_);
    if (running_) return S_FALSE;
    try {
      ring_.resize(capacity);  // only while stopped: nothing is waiting or in delivery
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    head_ = 0;
    count_ = 0;
    running_ = true;
  }
  try {
    thread_ = std::thread([this] { DeliverUntilStopped(); });
  } catch (const std::system_error&) {
    std::lock_guard lock(mutex_);
    running_ = false;
    return E_FAIL;
  }
  return S_OK;
}

template <class Item>
void DeliveryQueue<Item>::Stop() {
  std::lock_guard control(control_);
  std::vector<Item> discarded;
  {
    std::lock_guard lock(mutex_);
    if (!running_) return;
    stopping_ = true;
    discarded = TakeWaitingLocked();
  }
  changed_.notify_all();
  discarded.clear();
  thread_.join();
  std::lock_guard lock(mutex_);
  running_ = false;
  stopping_ = false;
  delivering_ = false;
}

template <class Item>
void DeliveryQueue<Item>::Flush() {
  std::lock_guard control(control_);
  std::vector<Item> discarded;
  std::lock_guard lock(mutex_);
  discarded = TakeWaitingLocked();
  // The lock goes before the items do (locals are destroyed in reverse order).
}

template <class Item>
std::vector<Item> DeliveryQueue<Item>::TakeWaitingLocked() {
  std::vector<Item> taken;
  taken.reserve(count_);
  for (; count_ > 0; --count_) {
    taken.push_back(std::move(ring_[head_]));
    ring_[head_] = Item{};
    head_ = (head_ + 1) % ring_.size();
  }
  return taken;
}

template <class Item>
PushResult DeliveryQueue<Item>::Push(Item item) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    if (!running_ || stopping_) return PushResult::Discarded;
    if (count_ == ring_.size()) return PushResult::Full;
    ring_[(head_ + count_) % ring_.size()] = std::move(item);
    ++count_;
    wake = consumerWaiting_;
  }
  if (wake) changed_.notify_one();
  return PushResult::Queued;
}

template <class Item>
std::size_t DeliveryQueue<Item>::Outstanding() const {
  std::lock_guard lock(mutex_);
  return count_ + (delivering_ ? 1 : 0);
}

template <class Item>
bool DeliveryQueue<Item>::WaitForNext(Item* item) {
  std::unique_lock lock(mutex_);
  delivering_ = false;  // the item taken last time is gone (see DeliverUntilStopped)
  while (!stopping_ && count_ == 0) {
    consumerWaiting_ = true;
    changed_.wait(lock);
    consumerWaiting_ = false;
  }
  if (stopping_) return false;
  *item = std::move(ring_[head_]);
  ring_[head_] = Item{};
  head_ = (head_ + 1) % ring_.size();
  --count_;
  delivering_ = true;
  return true;
}

template <class Item>
void DeliveryQueue<Item>::DeliverUntilStopped() {
  // Each item is destroyed before the next wait, which is what lets WaitForNext count it as done.
  for (Item item; WaitForNext(&item); item = Item{}) {
    if (const HRESULT result = deliverer_.Deliver(item); FAILED(result)) deliverer_.DeliveryFailed(result, item);
  }
}

}  // namespace ombrix::media
