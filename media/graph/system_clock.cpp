/*
 * Serves graph time from the steady clock and passes timed notifications on to an AdviseScheduler.
 * The scheduler is given the same Now function that GetTime reports, so deadlines and readings
 * share one time base. The advise methods check their arguments, convert the integer handle back
 * to a HANDLE and return the scheduler's cookie, which Unadvise takes to cancel.
 */
#include "media/graph/system_clock.h"

#include <chrono>

namespace ombrix::media {
namespace {

using Units = std::chrono::duration<REFERENCE_TIME, std::ratio<1, UNITS_PER_SECOND>>;

REFERENCE_TIME SaturatingAdd(REFERENCE_TIME a, REFERENCE_TIME b) {
  REFERENCE_TIME sum;
  // Callers pass non-negative values, so overflow can only be upwards: MAXLONGLONG plus 1 stays
  // MAXLONGLONG instead of wrapping to a negative time that would already be past.
  return __builtin_add_overflow(a, b, &sum) ? MAXLONGLONG : sum;
}

}  // namespace

std::span<const com::InterfaceEntry> SystemClock::InterfaceTable() {
  static constexpr com::InterfaceEntry kTable[] = {Entry<IReferenceClock>(IID_IReferenceClock)};
  return kTable;
}

SystemClock::SystemClock() : scheduler_(&SystemClock::Now) {}

REFERENCE_TIME SystemClock::Now() {
  return std::chrono::duration_cast<Units>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

HRESULT SystemClock::GetTime(REFERENCE_TIME* time) {
  if (!time) return E_POINTER;
  *time = Now();
  return S_OK;
}

HRESULT SystemClock::AdviseTime(REFERENCE_TIME baseTime, REFERENCE_TIME streamTime, LONG_PTR hEvent,
                                DWORD_PTR* cookie) {
  if (!cookie) return E_POINTER;
  if (!hEvent || baseTime < 0 || streamTime < 0) return E_INVALIDARG;
  *cookie = scheduler_.AddOnce(SaturatingAdd(baseTime, streamTime), reinterpret_cast<HANDLE>(hEvent));
  // A zero cookie is the scheduler's sign of failure, so it never names a request.
  return *cookie ? S_OK : E_OUTOFMEMORY;
}

HRESULT SystemClock::AdvisePeriodic(REFERENCE_TIME startTime, REFERENCE_TIME period, LONG_PTR hSemaphore,
                                    DWORD_PTR* cookie) {
  if (!cookie) return E_POINTER;
  // Unlike AdviseTime's stream time, the period may not be zero either.
  if (!hSemaphore || startTime < 0 || period <= 0) return E_INVALIDARG;
  *cookie = scheduler_.AddPeriodic(startTime, period, reinterpret_cast<HANDLE>(hSemaphore));
  return *cookie ? S_OK : E_OUTOFMEMORY;
}

HRESULT SystemClock::Unadvise(DWORD_PTR cookie) { return scheduler_.Cancel(cookie) ? S_OK : S_FALSE; }

HRESULT CreateSystemClock(REFIID riid, void** ppv) { return com::CreateComObject<SystemClock>(riid, ppv); }

}  // namespace ombrix::media
