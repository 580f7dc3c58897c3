// The view without a display: draws nothing; PumpInput only waits for Wake or the time-out.
// Lifetime: owned by the view selection (view.cpp). Wake may be called from any thread.
// Lock order: platform/LOCKING.md ("view internals").
#pragma once

#include <condition_variable>
#include <mutex>

#include "platform/ui/view.h"

namespace ombrix::ui {

class HeadlessView : public IWindowView {
 public:
  void WindowCreated(HWND) override {}
  void WindowDestroyed(HWND) override {}
  void WindowChanged(HWND) override {}
  void PumpInput(DWORD timeoutMs) override;
  void Wake() override;
  void PresentFrame(HWND, std::shared_ptr<const Frame>) override {}

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool woken_ = false;  // a Wake before the next PumpInput is kept, so none is lost
};

}  // namespace ombrix::ui
