/*
 * Passes events from senders to takers in order of arrival, with ownership of their parameters
 * travelling along. Push signals the condition variable that Take waits on.
 */
#include "media/graph/media_event_queue.h"

#include <chrono>
#include <new>

#include "media/graph/event_params.h"

namespace ombrix::media {

MediaEventQueue::~MediaEventQueue() {
  for (const MediaEvent& event : events_) ReleaseEventParams(event.code, event.param1, event.param2);
}

HRESULT MediaEventQueue::Push(const MediaEvent& event) {
  try {
    std::lock_guard lock(mutex_);
    events_.push_back(event);
  } catch (const std::bad_alloc&) {
    // The lock is already released here by leaving the try block, so the parameters are freed
    // outside it.
    ReleaseEventParams(event.code, event.param1, event.param2);
    return E_OUTOFMEMORY;
  }
  pushed_.notify_one();
  return S_OK;
}

HRESULT MediaEventQueue::Take(LONG msTimeout, MediaEvent* event) {
  std::unique_lock lock(mutex_);
  if (!WaitForEventLocked(lock, msTimeout)) return E_ABORT;
  *event = events_.front();
  events_.pop_front();
  return S_OK;
}

bool MediaEventQueue::WaitForEventLocked(std::unique_lock<std::mutex>& lock, LONG msTimeout) {
  auto queued = [this] { return !events_.empty(); };
  if (msTimeout < 0) {
    pushed_.wait(lock, queued);
    return true;
  }
  // The queue is tested before waiting, so a time-out of 0 polls.
  return pushed_.wait_for(lock, std::chrono::milliseconds(msTimeout), queued);
}

}  // namespace ombrix::media
