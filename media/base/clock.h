// IReferenceClock: the graph's clock. Times are REFERENCE_TIME, 100-ns units on a monotonic base.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

inline constexpr IID IID_IReferenceClock = MakeGuid("{56A86897-0AD4-11CE-B03A-0020AF0BA770}");
// The system reference clock a filter graph picks for itself (tests may register a double).
inline constexpr CLSID CLSID_SystemClock = MakeGuid("{E436EBB1-524F-11CE-9F53-0020AF0BA770}");

// Units of REFERENCE_TIME.
constexpr REFERENCE_TIME UNITS_PER_SECOND = 10000000;
constexpr REFERENCE_TIME UNITS_PER_MILLISECOND = 10000;

struct IReferenceClock : IUnknown {
  virtual HRESULT GetTime(REFERENCE_TIME* time) = 0;
  // Signals the event (a kernel event HANDLE passed as a pointer-sized value) once at
  // baseTime + streamTime; *cookie identifies the request for Unadvise.
  virtual HRESULT AdviseTime(REFERENCE_TIME baseTime, REFERENCE_TIME streamTime, LONG_PTR hEvent,
                             DWORD_PTR* cookie) = 0;
  // Signals a semaphore-like event every period from startTime on.
  virtual HRESULT AdvisePeriodic(REFERENCE_TIME startTime, REFERENCE_TIME period, LONG_PTR hSemaphore,
                                 DWORD_PTR* cookie) = 0;
  virtual HRESULT Unadvise(DWORD_PTR cookie) = 0;

 protected:
  ~IReferenceClock() = default;
};
