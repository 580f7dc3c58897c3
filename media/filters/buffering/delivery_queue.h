// DeliveryQueue: a bounded queue of sample copies with its own delivery thread.
//
// The producer (an upstream streaming thread) pushes a copy of each sample and never waits for
// the consumer: when every slot is taken the sample is dropped and Push says so. The delivery
// thread hands the samples to the deliverer in the order they were pushed, one at a time, and
// reports each failed delivery back to it. Memory is flat: the slots are made once at Start and
// their buffers are reused, growing only when a larger sample than any before arrives.
//
// Lifetime: the deliverer is borrowed and must outlive the queue's running time; it is never
// called once Stop has returned. Destruction stops the queue.
// Threads: Push from one producer thread at a time; Start, Stop and Flush from any thread (they
// are serialised among themselves), never from the delivery thread itself. The deliverer is
// called on the delivery thread only, with no lock of the queue held.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "platform/win/types.h"

namespace ombrix::media {

// What travels beside a sample's bytes; the meaning of the flags is the owner's.
struct QueuedSampleInfo {
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
  std::uint32_t flags = 0;
};

struct QueuedSample {
  std::vector<std::uint8_t> bytes;  // reused from sample to sample; only size() bytes are the sample's
  QueuedSampleInfo info;
};

class QueueDeliverer {
 public:
  // Hands one sample on; a failure result is reported back through DeliveryFailed. The sample is
  // valid only during the call.
  virtual HRESULT Deliver(const QueuedSample& sample) = 0;
  virtual void DeliveryFailed(HRESULT result, const QueuedSample& sample) = 0;

 protected:
  ~QueueDeliverer() = default;
};

enum class PushResult {
  Queued,
  Full,          // every slot was taken: dropped
  OutOfMemory,   // the slot could not grow to the sample's size: dropped
  Discarded,     // not running, or stopped or flushed while the copy was made: not queued
};

class DeliveryQueue {
 public:
  explicit DeliveryQueue(QueueDeliverer& deliverer);
  ~DeliveryQueue();
  DeliveryQueue(const DeliveryQueue&) = delete;
  DeliveryQueue& operator=(const DeliveryQueue&) = delete;

  // Makes `capacity` slots (a sample in delivery holds its slot until it is handed on), each with
  // room for `bytesPerSample`, and starts the delivery thread. S_FALSE when already running (the
  // arguments are then ignored); E_INVALIDARG for a capacity of 0; E_OUTOFMEMORY; E_FAIL when no
  // thread can be started.
  HRESULT Start(std::size_t capacity, std::size_t bytesPerSample);
  // Discards what is waiting, waits for a delivery in progress and for a copy being made, and ends
  // the thread. Idempotent.
  void Stop();
  // Discards what is waiting; a delivery in progress finishes. The queue keeps running.
  void Flush();

  // Copies the sample into a free slot. Never waits for a delivery.
  PushResult Push(std::span<const std::uint8_t> bytes, const QueuedSampleInfo& info);

 private:
  void DeliverUntilStopped();
  // Waits for the next sample to deliver; false when the queue stops. Takes the ready slot.
  bool WaitForReady(std::size_t* slot);
  void ReleaseSlot(std::size_t slot);
  void DiscardReadyLocked();
  void ResetSlotsLocked(std::size_t capacity, std::size_t bytesPerSample);

  QueueDeliverer& deliverer_;
  std::mutex control_;  // serialises Start, Stop and Flush; taken before mutex_

  std::mutex mutex_;    // guards everything below
  std::condition_variable changed_;
  std::vector<QueuedSample> slots_;
  std::vector<std::size_t> free_;    // idle slots (a stack)
  std::vector<std::size_t> ready_;   // a ring of slots waiting for delivery, in push order
  std::size_t readyHead_ = 0;
  std::size_t readyCount_ = 0;
  std::size_t copiesInProgress_ = 0;
  std::uint64_t generation_ = 0;     // bumped by Flush and Stop: a copy begun before is not queued
  bool running_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace ombrix::media
