/*
 * Scales time about a fixed origin: GetTime stretches what has passed since then by rate_, and
 * advice times are mapped back for the system clock, which does the waiting.
 */
#include "bench/media/pipeline/scaled_clock.h"

#include <cmath>

#include "media/graph/system_clock.h"

namespace ombrix::media::bench {

std::span<const com::InterfaceEntry> ScaledClock::InterfaceTable() {
  static constexpr com::InterfaceEntry kTable[] = {Entry<IReferenceClock>(IID_IReferenceClock)};
  return kTable;
}

ScaledClock::ScaledClock(double rate) : rate_(rate), origin_(SystemClock::Now()) {
  CreateSystemClock(IID_IReferenceClock, system_.PutVoid());
}

// Inverse of GetTime: with rate 2 and origin 1000, scaled 1600 becomes 1300.
REFERENCE_TIME ScaledClock::ToSystem(REFERENCE_TIME scaled) const {
  return origin_ + std::llround(static_cast<double>(scaled - origin_) / rate_);
}

HRESULT ScaledClock::GetTime(REFERENCE_TIME* time) {
  if (!time) return E_POINTER;
  *time = origin_ + std::llround(static_cast<double>(SystemClock::Now() - origin_) * rate_);
  return S_OK;
}

HRESULT ScaledClock::AdviseTime(REFERENCE_TIME baseTime, REFERENCE_TIME streamTime, LONG_PTR hEvent,
                                DWORD_PTR* cookie) {
  if (!system_) return E_OUTOFMEMORY;
  // The sum is mapped once and passed with base 0; mapping both parts would count origin_ twice.
  return system_->AdviseTime(0, ToSystem(baseTime + streamTime), hEvent, cookie);
}

HRESULT ScaledClock::AdvisePeriodic(REFERENCE_TIME startTime, REFERENCE_TIME period, LONG_PTR hSemaphore,
                                    DWORD_PTR* cookie) {
  if (!system_) return E_OUTOFMEMORY;
  // A period is a length, so origin_ plays no part: 333333 at rate 2 becomes 166667.
  return system_->AdvisePeriodic(ToSystem(startTime), std::llround(static_cast<double>(period) / rate_), hSemaphore,
                                 cookie);
}

HRESULT ScaledClock::Unadvise(DWORD_PTR cookie) { return system_ ? system_->Unadvise(cookie) : S_FALSE; }

}  // namespace ombrix::media::bench
