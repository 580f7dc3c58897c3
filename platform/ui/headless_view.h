// The view without a display: draws nothing, and says so, so no renderer composes frames for it;
// PumpInput only waits for Wake, a termination signal's wake (platform/ui/termination_signals.h)
// or the time-out.
// Lifetime: owned by the view selection (view.cpp). Wake may be called from any thread; a Wake
// before the next PumpInput is kept, so none is lost. No lock: the wait is a poll(2).
#pragma once

#include "platform/ui/view.h"
#include "platform/ui/wake_descriptor.h"

namespace ombrix::ui {

class HeadlessView : public IWindowView {
 public:
  void WindowCreated(HWND) override {}
  void WindowDestroyed(HWND) override {}
  void WindowChanged(HWND) override {}
  void PumpInput(DWORD timeoutMs) override;
  void Wake() override { wake_.Signal(); }
  void PresentFrame(HWND, std::shared_ptr<const Frame>) override {}
  bool DrawsFrames() const override { return false; }

 private:
  detail::WakeDescriptor wake_;
};

}  // namespace ombrix::ui
