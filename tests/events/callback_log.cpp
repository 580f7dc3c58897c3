/*
 * Collects callback calls under a mutex, so the recorder's worker can add them while a test waits
 * or reads. Calls made through several logs can land in one shared list, in the order they arrive.
 */
#include "tests/events/recorder_fixture.h"

namespace ombrix::events::testing {

void CallbackLog::Record(LONG code, LONG_PTR param1, LONG_PTR param2, void* userData) {
  auto* log = static_cast<CallbackLog*>(userData);
  // Keeps userData as received, so an entry in a shared list still tells which log was registered.
  log->shared_->Add({{code, param1, param2}, userData});
}

void CallbackLog::Add(const CallbackCall& call) {
  {
    std::lock_guard lock(mutex_);
    calls_.push_back(call);
  }
  changed_.notify_all();
}

bool CallbackLog::WaitForCalls(size_t count) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, ScriptedMediaEvent::kPatience, [&] { return calls_.size() >= count; });
}

std::vector<CallbackCall> CallbackLog::Calls() {
  std::lock_guard lock(mutex_);
  return calls_;
}

}  // namespace ombrix::events::testing
