/*
 * Passes copies of samples to a delivery thread through a fixed set of slots. A slot's index is in
 * free_, in the ready_ ring, or held by the one Push or delivery using it, which is why slot
 * contents are accessed without the lock. Push fills a free slot and queues it; the thread takes
 * the oldest, delivers it and frees it. Flush and Stop raise generation_, which voids copies begun
 * earlier. control_ is taken before mutex_.
 */
#include "media/filters/buffering/delivery_queue.h"

#include <algorithm>
#include <new>
#include <system_error>

namespace ombrix::media {
namespace {

bool CopyInto(QueuedSample& slot, std::span<const std::uint8_t> bytes, const QueuedSampleInfo& info) {
  try {
    // Reuses the slot's reserved memory and allocates only for a sample larger than that.
    slot.bytes.assign(bytes.begin(), bytes.end());
  } catch (const std::bad_alloc&) {
    return false;
  }
  slot.info = info;
  return true;
}

}  // namespace

DeliveryQueue::DeliveryQueue(QueueDeliverer& deliverer) : deliverer_(deliverer) {}

DeliveryQueue::~DeliveryQueue() { Stop(); }

HRESULT DeliveryQueue::Start(std::size_t capacity, std::size_t bytesPerSample) {
  if (capacity == 0) return E_INVALIDARG;
  std::lock_guard control(control_);
  {
    std::lock_guard lock(mutex_);
    if (running_) return S_FALSE;
    try {
      ResetSlotsLocked(capacity, bytesPerSample);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    // Set before the thread exists, so a Push may queue at once; undone below if the thread cannot
    // start.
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

// Called only while stopped, so no copy or delivery touches the slots.
void DeliveryQueue::ResetSlotsLocked(std::size_t capacity, std::size_t bytesPerSample) {
  slots_.resize(capacity);
  for (QueuedSample& slot : slots_) slot.bytes.reserve(bytesPerSample);
  // One place per slot, so the ring cannot overflow.
  ready_.assign(capacity, 0);
  free_.clear();
  free_.reserve(capacity);
  // Filled downwards because Push takes from the back: capacity 3 gives 2, 1, 0, and slot 0 is
  // used first.
  for (std::size_t slot = capacity; slot-- > 0;) free_.push_back(slot);
  readyHead_ = 0;
  readyCount_ = 0;
}

void DeliveryQueue::Stop() {
  std::lock_guard control(control_);
  {
    std::unique_lock lock(mutex_);
    if (!running_) return;
    stopping_ = true;
    ++generation_;
    DiscardReadyLocked();
    changed_.notify_all();
    // A copy in progress may still be writing into its slot; it ends without queueing.
    changed_.wait(lock, [this] { return copiesInProgress_ == 0; });
  }
  // Joined without mutex_, which the delivery thread needs to release its slot. running_ stays
  // true until the thread has ended, so the slots are not reset under it.
  thread_.join();
  std::lock_guard lock(mutex_);
  running_ = false;
  stopping_ = false;
}

void DeliveryQueue::Flush() {
  std::lock_guard control(control_);
  std::lock_guard lock(mutex_);
  // A copy still being written sees the new number when it finishes, and Push then frees its slot
  // and answers Discarded.
  ++generation_;
  DiscardReadyLocked();
}

void DeliveryQueue::DiscardReadyLocked() {
  for (; readyCount_ > 0; --readyCount_) {
    free_.push_back(ready_[readyHead_]);
    readyHead_ = (readyHead_ + 1) % ready_.size();
  }
}

PushResult DeliveryQueue::Push(std::span<const std::uint8_t> bytes, const QueuedSampleInfo& info) {
  std::size_t slot = 0;
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(mutex_);
    if (!running_ || stopping_) return PushResult::Discarded;
    if (free_.empty()) return PushResult::Full;
    slot = free_.back();
    free_.pop_back();
    generation = generation_;
    ++copiesInProgress_;
  }
  // The slot is the producer's alone until it is queued, so the copy runs without the lock.
  const bool copied = CopyInto(slots_[slot], bytes, info);
  std::lock_guard lock(mutex_);
  --copiesInProgress_;
  const bool current = generation == generation_;
  if (copied && current) {
    // Samples queue in the order their copies finish, which is push order for a single producer.
    ready_[(readyHead_ + readyCount_) % ready_.size()] = slot;
    ++readyCount_;
  } else {
    free_.push_back(slot);
  }
  // Wakes all, because the delivery thread and a Stop waiting for copies share this condition
  // variable.
  changed_.notify_all();
  if (!copied) return PushResult::OutOfMemory;
  return current ? PushResult::Queued : PushResult::Discarded;
}

bool DeliveryQueue::WaitForReady(std::size_t* slot) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return stopping_ || readyCount_ > 0; });
  // Stopping wins over waiting samples.
  if (stopping_) return false;
  *slot = ready_[readyHead_];
  readyHead_ = (readyHead_ + 1) % ready_.size();
  --readyCount_;
  return true;
}

void DeliveryQueue::ReleaseSlot(std::size_t slot) {
  std::lock_guard lock(mutex_);
  free_.push_back(slot);
}

void DeliveryQueue::DeliverUntilStopped() {
  std::size_t slot = 0;
  while (WaitForReady(&slot)) {
    const QueuedSample& sample = slots_[slot];
    if (const HRESULT result = deliverer_.Deliver(sample); FAILED(result)) {
      deliverer_.DeliveryFailed(result, sample);
    }
    // Released after a failure too; until then the slot is in neither list, so no Push can
    // overwrite the sample being delivered.
    ReleaseSlot(slot);
  }
}

}  // namespace ombrix::media
