// ScaledClock: a reference clock that runs `rate` times as fast as the system clock, from the
// moment it is made (its time then equals the system clock's, so a start time taken from the
// graph's clock just after still means "now"). A camera on it makes frames `rate` times as fast as
// its nominal frame rate, with the same pacing code as on the real clock.
//
// Lifetime: reference counted; holds the system clock it scales. Threads: any (the system
// clock's advice worker sets the events).
#pragma once

#include <span>

#include "media/base/clock.h"
#include "platform/com/com_object.h"

namespace ombrix::media::bench {

class ScaledClock final : public com::ComObject<ScaledClock, IReferenceClock> {
 public:
  static std::span<const com::InterfaceEntry> InterfaceTable();

  // rate must be positive.
  explicit ScaledClock(double rate);

  HRESULT GetTime(REFERENCE_TIME* time) override;
  // The requests go to the system clock at the matching system time.
  HRESULT AdviseTime(REFERENCE_TIME baseTime, REFERENCE_TIME streamTime, LONG_PTR hEvent, DWORD_PTR* cookie) override;
  HRESULT AdvisePeriodic(REFERENCE_TIME startTime, REFERENCE_TIME period, LONG_PTR hSemaphore,
                         DWORD_PTR* cookie) override;
  HRESULT Unadvise(DWORD_PTR cookie) override;

 private:
  REFERENCE_TIME ToSystem(REFERENCE_TIME scaled) const;

  const double rate_;
  ComPtr<IReferenceClock> system_;
  REFERENCE_TIME origin_ = 0;  // system time at creation, where both clocks agree
};

}  // namespace ombrix::media::bench
