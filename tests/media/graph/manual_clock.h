// ManualClock: a reference clock double whose time only moves when the test says so. Put under
// CLSID_SystemClock so a new graph picks it. Advise requests are accepted and never signalled.
// Any thread.
#pragma once

#include <atomic>
#include <span>

#include "media/base/clock.h"
#include "platform/com/com_object.h"

namespace ombrix::media::testing {

class ManualClock : public com::ComObject<ManualClock, IReferenceClock> {
 public:
  static std::span<const com::InterfaceEntry> InterfaceTable() {
    static constexpr com::InterfaceEntry kTable[] = {Entry<IReferenceClock>(IID_IReferenceClock)};
    return kTable;
  }

  void Advance(REFERENCE_TIME units) { now_ += units; }

  HRESULT GetTime(REFERENCE_TIME* time) override {
    if (!time) return E_POINTER;
    *time = now_;
    return S_OK;
  }
  HRESULT AdviseTime(REFERENCE_TIME, REFERENCE_TIME, LONG_PTR, DWORD_PTR* cookie) override {
    *cookie = 1;
    return S_OK;
  }
  HRESULT AdvisePeriodic(REFERENCE_TIME, REFERENCE_TIME, LONG_PTR, DWORD_PTR* cookie) override {
    *cookie = 1;
    return S_OK;
  }
  HRESULT Unadvise(DWORD_PTR) override { return S_OK; }

 private:
  std::atomic<REFERENCE_TIME> now_{5'000'000'000};
};

}  // namespace ombrix::media::testing
