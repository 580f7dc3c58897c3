// SystemClock: the reference clock a graph uses unless the class registry holds another under
// CLSID_SystemClock. Reads the machine's monotonic clock in 100-ns units; AdviseTime and
// AdvisePeriodic set kernel events (HANDLEs passed as pointer-sized values) when their time comes.
//
// Lifetime: reference counted; the graph holds one reference and hands one to each filter.
// Threads: every method from any thread; advice events are set on the clock's own worker.
#pragma once

#include <span>

#include "media/base/clock.h"
#include "media/graph/advise_scheduler.h"
#include "platform/com/com_object.h"

namespace ombrix::media {

class SystemClock : public com::ComObject<SystemClock, IReferenceClock> {
 public:
  static std::span<const com::InterfaceEntry> InterfaceTable();

  SystemClock();

  // E_POINTER for a null time.
  HRESULT GetTime(REFERENCE_TIME* time) override;
  // E_POINTER for a null cookie, E_INVALIDARG for a null event or a negative time, E_OUTOFMEMORY
  // when the clock's worker cannot start. A time already passed is signalled at once.
  HRESULT AdviseTime(REFERENCE_TIME baseTime, REFERENCE_TIME streamTime, LONG_PTR hEvent,
                     DWORD_PTR* cookie) override;
  // As AdviseTime; E_INVALIDARG also for a period that is not positive.
  HRESULT AdvisePeriodic(REFERENCE_TIME startTime, REFERENCE_TIME period, LONG_PTR hSemaphore,
                         DWORD_PTR* cookie) override;
  // S_OK, or S_FALSE when the cookie names no pending request.
  HRESULT Unadvise(DWORD_PTR cookie) override;

  // The monotonic clock in 100-ns units, as GetTime reports it.
  static REFERENCE_TIME Now();

 private:
  AdviseScheduler scheduler_;
};

// A factory for the class registry: a new SystemClock's riid interface in *ppv.
HRESULT CreateSystemClock(REFIID riid, void** ppv);

}  // namespace ombrix::media
