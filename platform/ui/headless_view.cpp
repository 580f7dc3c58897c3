/*
 * PumpInput sleeps until woken_ is set or the time runs out; the flag, guarded by mutex_, carries
 * the wake, and the notification only ends the sleep.
 */
#include "platform/ui/headless_view.h"

#include <chrono>

namespace ombrix::ui {

void HeadlessView::PumpInput(DWORD timeoutMs) {
  std::unique_lock lock(mutex_);
  if (timeoutMs == INFINITE) {
    cv_.wait(lock, [&] { return woken_; });
  } else {
    cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return woken_; });
  }
  woken_ = false;
}

void HeadlessView::Wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  cv_.notify_all();
}

}  // namespace ombrix::ui
