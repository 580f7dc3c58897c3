// KernelEvent: owns one platform event handle (CreateEvent ... CloseHandle), for code that waits
// with WaitForMultipleObjects or hands the handle to IReferenceClock::AdviseTime.
// Lifetime: the handle lives as long as the object. Threads: Set and the handle from any thread.
#pragma once

#include "platform/kernel/event.h"
#include "platform/kernel/handle.h"

namespace ombrix::media {

class KernelEvent {
 public:
  enum class Reset { Manual, Auto };
  explicit KernelEvent(Reset reset) : handle_(CreateEventW(nullptr, reset == Reset::Manual, FALSE, nullptr)) {}
  ~KernelEvent() {
    if (handle_) CloseHandle(handle_);
  }
  KernelEvent(const KernelEvent&) = delete;
  KernelEvent& operator=(const KernelEvent&) = delete;

  // Null when the event could not be created.
  HANDLE Get() const { return handle_; }
  void Set() const { SetEvent(handle_); }
  void Clear() const { ResetEvent(handle_); }

 private:
  HANDLE handle_;
};

}  // namespace ombrix::media
