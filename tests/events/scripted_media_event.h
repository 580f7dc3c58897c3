// ScriptedMediaEvent: an IMediaEvent double fed by the test. GetEvent hands out the queued events
// in order, waiting for one up to its time-out; every event handed out and every FreeEventParams
// call is logged so a test can prove each event was freed exactly once.
//
// Lives on the test's stack, longer than any recorder using it; the reference count is only
// observed (Release never deletes). Any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "media/base/media_event.h"

namespace ombrix::events::testing {

struct ScriptedEvent {
  LONG code;
  LONG_PTR param1;
  LONG_PTR param2;
  friend bool operator==(const ScriptedEvent&, const ScriptedEvent&) = default;
  friend auto operator<=>(const ScriptedEvent&, const ScriptedEvent&) = default;
};

class ScriptedMediaEvent : public IMediaEvent {
 public:
  // Long enough that a test never fails for a slow machine, only for a lost event.
  static constexpr std::chrono::milliseconds kPatience{10000};

  void Push(const ScriptedEvent& event);

  // Waits until FreeEventParams has been called at least `count` times in all.
  bool WaitForFreeCount(size_t count);
  size_t FreeCount(const ScriptedEvent& event);
  // The events GetEvent handed out and the events freed, both sorted: equal when every event
  // taken was freed exactly once.
  std::vector<ScriptedEvent> Taken();
  std::vector<ScriptedEvent> Freed();
  ULONG References() const { return references_.load(); }

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override { return --references_; }
  HRESULT GetEventHandle(LONG_PTR*) override { return E_NOTIMPL; }
  HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout) override;
  HRESULT WaitForCompletion(LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT CancelDefaultHandling(LONG) override { return E_NOTIMPL; }
  HRESULT RestoreDefaultHandling(LONG) override { return E_NOTIMPL; }
  HRESULT FreeEventParams(LONG code, LONG_PTR param1, LONG_PTR param2) override;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<ScriptedEvent> queue_;
  std::vector<ScriptedEvent> taken_;
  std::vector<ScriptedEvent> freed_;
  std::atomic<ULONG> references_{1};  // the test's own
};

}  // namespace ombrix::events::testing
