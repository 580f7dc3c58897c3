/*
 * Plays back events queued by a test and keeps account of them. Push fills the queue, GetEvent
 * moves the front event to taken_, and FreeEventParams adds to freed_, all under one mutex.
 * Threads waiting for an event and tests waiting for frees share one condition variable, so both
 * kinds of change wake every waiter.
 */
#include "tests/events/scripted_media_event.h"

#include <algorithm>

namespace ombrix::events::testing {

void ScriptedMediaEvent::Push(const ScriptedEvent& event) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(event);
  }
  changed_.notify_all();
}

bool ScriptedMediaEvent::WaitForFreeCount(size_t count) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, kPatience, [&] { return freed_.size() >= count; });
}

size_t ScriptedMediaEvent::FreeCount(const ScriptedEvent& event) {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(std::count(freed_.begin(), freed_.end(), event));
}

std::vector<ScriptedEvent> ScriptedMediaEvent::Taken() {
  std::lock_guard lock(mutex_);
  // Sorts a copy, so taken_ keeps its order; sorting lets the result equal Freed even when events
  // were freed in another order.
  auto sorted = taken_;
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

std::vector<ScriptedEvent> ScriptedMediaEvent::Freed() {
  std::lock_guard lock(mutex_);
  auto sorted = freed_;
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

HRESULT ScriptedMediaEvent::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IMediaEvent) {
    *ppv = static_cast<IMediaEvent*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

HRESULT ScriptedMediaEvent::GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout) {
  std::unique_lock lock(mutex_);
  const auto ready = [&] { return !queue_.empty(); };
  // A negative time-out waits without limit, while 0 only looks at the queue and gives E_ABORT if
  // it is empty.
  if (msTimeout < 0) {
    changed_.wait(lock, ready);
  } else if (!changed_.wait_for(lock, std::chrono::milliseconds(msTimeout), ready)) {
    return E_ABORT;
  }
  const ScriptedEvent event = queue_.front();
  queue_.pop_front();
  // Logged under the same lock as the removal, so an event is always either queued or taken to an
  // observer.
  taken_.push_back(event);
  *code = event.code;
  *param1 = event.param1;
  *param2 = event.param2;
  return S_OK;
}

HRESULT ScriptedMediaEvent::FreeEventParams(LONG code, LONG_PTR param1, LONG_PTR param2) {
  {
    std::lock_guard lock(mutex_);
    // Added without checking that the event was handed out: a double free becomes an extra entry,
    // and Freed no longer equals Taken.
    freed_.push_back({code, param1, param2});
  }
  changed_.notify_all();
  return S_OK;
}

}  // namespace ombrix::events::testing
