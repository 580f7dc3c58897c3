// Doubles of what a filter sees of its graph: FakeGraph (IFilterGraph with the graph's
// IMediaEventSink, recording every event and owning what the event parameters own) and FakeClock
// (an IReferenceClock whose time moves only when the test says, firing due advises; a periodic
// one fires once per move that reaches its time, then waits for the next period after it).
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "media/base/event_codes.h"
#include "media/base/event_sink.h"
#include "media/base/graph.h"
#include "platform/com/com_object.h"
#include "platform/kernel/event.h"

namespace ombrix::media::testing {

using namespace std::chrono_literals;
inline constexpr auto kWait = 10s;  // bound of every wait for a streaming thread

struct RecordedEvent {
  LONG code;
  LONG_PTR param1;
  LONG_PTR param2;
};

class FakeGraph final : public com::ComObject<FakeGraph, IFilterGraph, IMediaEventSink> {
 public:
  static std::span<const com::InterfaceEntry> InterfaceTable() {
    static constexpr com::InterfaceEntry kTable[] = {Entry<IFilterGraph>(IID_IFilterGraph),
                                                     Entry<IMediaEventSink>(IID_IMediaEventSink)};
    return kTable;
  }
  ~FakeGraph() override {
    for (const RecordedEvent& event : events_) ReleaseParams(event);
  }

  HRESULT AddFilter(IBaseFilter*, LPCWSTR) override { return E_NOTIMPL; }
  HRESULT RemoveFilter(IBaseFilter*) override { return E_NOTIMPL; }
  HRESULT EnumFilters(IEnumFilters**) override { return E_NOTIMPL; }
  HRESULT FindFilterByName(LPCWSTR, IBaseFilter**) override { return E_NOTIMPL; }
  HRESULT ConnectDirect(IPin* out, IPin* in, const AM_MEDIA_TYPE* mt) override { return out->Connect(in, mt); }
  HRESULT Reconnect(IPin*) override { return E_NOTIMPL; }
  HRESULT Disconnect(IPin* pin) override { return pin->Disconnect(); }
  HRESULT SetDefaultSyncSource() override { return E_NOTIMPL; }

  HRESULT Notify(LONG code, LONG_PTR param1, LONG_PTR param2) override {
    {
      std::lock_guard lock(mutex_);
      events_.push_back({code, param1, param2});
    }
    changed_.notify_all();
    return S_OK;
  }

  std::vector<RecordedEvent> Events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  // Waits until at least count events were sent; false after kWait.
  bool WaitForEventCount(size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kWait, [&] { return events_.size() >= count; });
  }

 private:
  static void ReleaseParams(const RecordedEvent& event) {
    if (event.code == EC_STREAM_CONTROL_STARTED || event.code == EC_STREAM_CONTROL_STOPPED)
      reinterpret_cast<IPin*>(event.param1)->Release();
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<RecordedEvent> events_;
};

class FakeClock final : public com::ComObject<FakeClock, IReferenceClock> {
 public:
  static std::span<const com::InterfaceEntry> InterfaceTable() {
    static constexpr com::InterfaceEntry kTable[] = {Entry<IReferenceClock>(IID_IReferenceClock)};
    return kTable;
  }

  HRESULT GetTime(REFERENCE_TIME* time) override {
    std::lock_guard lock(mutex_);
    *time = now_;
    return S_OK;
  }
  HRESULT AdviseTime(REFERENCE_TIME base, REFERENCE_TIME stream, LONG_PTR event, DWORD_PTR* cookie) override {
    {
      std::lock_guard lock(mutex_);
      *cookie = ++last_cookie_;
      if (base + stream <= now_) {
        SetEvent(reinterpret_cast<HANDLE>(event));
      } else {
        advises_.push_back({base + stream, reinterpret_cast<HANDLE>(event), *cookie});
      }
    }
    changed_.notify_all();
    return S_OK;
  }
  HRESULT AdvisePeriodic(REFERENCE_TIME first, REFERENCE_TIME period, LONG_PTR event, DWORD_PTR* cookie) override {
    {
      std::lock_guard lock(mutex_);
      *cookie = ++last_cookie_;
      ++periodic_requests_;
      advises_.push_back({first, reinterpret_cast<HANDLE>(event), *cookie, period});
      FireDueLocked();
    }
    changed_.notify_all();
    return S_OK;
  }
  HRESULT Unadvise(DWORD_PTR cookie) override {
    {
      std::lock_guard lock(mutex_);
      std::erase_if(advises_, [cookie](const Advise& a) { return a.cookie == cookie; });
    }
    changed_.notify_all();
    return S_OK;
  }

  // Moves the time to `time` and fires every advise now due.
  void SetTime(REFERENCE_TIME time) {
    std::lock_guard lock(mutex_);
    now_ = time;
    FireDueLocked();
  }
  // AdvisePeriodic calls so far, and the periodic advices not cancelled.
  int PeriodicRequests() const {
    std::lock_guard lock(mutex_);
    return periodic_requests_;
  }
  size_t ActivePeriodic() const {
    std::lock_guard lock(mutex_);
    return ActivePeriodicLocked();
  }
  // Waits until exactly count periodic advices are active; false after kWait.
  bool WaitForActivePeriodic(size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kWait, [&] { return ActivePeriodicLocked() == count; });
  }
  // Waits until someone waits for a time after now; false after kWait.
  bool WaitForPendingAdvise() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kWait, [this] { return !advises_.empty(); });
  }
  // The due time of the earliest pending advise (or -1).
  REFERENCE_TIME NextDue() const {
    std::lock_guard lock(mutex_);
    REFERENCE_TIME next = -1;
    for (const Advise& a : advises_)
      if (next < 0 || a.due < next) next = a.due;
    return next;
  }

 private:
  struct Advise {
    REFERENCE_TIME due;
    HANDLE event;
    DWORD_PTR cookie;
    REFERENCE_TIME period = 0;  // 0: once
  };

  size_t ActivePeriodicLocked() const {
    return static_cast<size_t>(
        std::count_if(advises_.begin(), advises_.end(), [](const Advise& a) { return a.period > 0; }));
  }
  void FireDueLocked() {
    std::erase_if(advises_, [this](Advise& a) {
      if (a.due > now_) return false;
      SetEvent(a.event);
      if (a.period == 0) return true;
      while (a.due <= now_) a.due += a.period;
      return false;
    });
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  REFERENCE_TIME now_ = 0;
  DWORD_PTR last_cookie_ = 0;
  int periodic_requests_ = 0;
  std::vector<Advise> advises_;
};

}  // namespace ombrix::media::testing
