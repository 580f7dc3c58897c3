// BaseFilter: IBaseFilter for the framework's filters: state (stopped, paused, running), the pins,
// the reference clock, the graph it joined (held weakly, see GraphLink) and event notification.
//
// A filter derives from BaseFilter (or FilterWithInterfaces<...> to answer more interfaces), adds
// its pins in its constructor with AddPin, and overrides the state hooks it needs. Stream time is
// clock time - tStart of Run; the graph excludes paused time by its choice of tStart.
// Lifetime: reference-counted, starting at one reference (see MakeFilter); deleted on the last
// Release, pins with it. A pin reference counts as a filter reference.
// Threads: any thread. Stop, Pause and Run come from one thread at a time (the graph's); they run
// the pins' and the filter's hooks without any lock held. Locks and their order: media/LOCKING.md.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "media/filter_base/base_pin.h"
#include "media/filter_base/graph_link.h"

namespace ombrix::media {

class BaseFilter : public IBaseFilter {
 public:
  BaseFilter(const BaseFilter&) = delete;
  BaseFilter& operator=(const BaseFilter&) = delete;

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT GetClassID(CLSID* clsid) override;

  // Idempotent. Stop ends streaming before it returns (pins' Inactive).
  HRESULT Stop() override;
  HRESULT Pause() override;
  // From stopped, pauses first.
  HRESULT Run(REFERENCE_TIME start) override;
  HRESULT GetState(DWORD msTimeout, FILTER_STATE* state) override;
  HRESULT SetSyncSource(IReferenceClock* clock) override;
  // *clock receives a new reference, or null when the filter has no clock (S_OK either way).
  HRESULT GetSyncSource(IReferenceClock** clock) override;

  HRESULT EnumPins(IEnumPins** pins) override;
  // By pin name (the pin's id); VFW_E_NOT_FOUND with *pin null.
  HRESULT FindPin(LPCWSTR id, IPin** pin) override;
  // info->pGraph holds a new reference, or null when not in a graph.
  HRESULT QueryFilterInfo(FILTER_INFO* info) override;
  // Keeps graph weakly and its event sink; null leaves the graph (and drops the clock, so no
  // reference to the graph's objects outlives membership).
  HRESULT JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;
  HRESULT QueryVendorInfo(LPWSTR* vendorInfo) override;

  FILTER_STATE State() const;
  bool IsStopped() const { return State() == State_Stopped; }
  // Running: clock time - tStart; paused: the stream time it paused at; stopped: 0.
  // VFW_E_NO_CLOCK (and 0) while running without a clock.
  HRESULT StreamTime(REFERENCE_TIME* time) const;
  ComPtr<IReferenceClock> Clock() const;
  // tStart of the current or last Run.
  REFERENCE_TIME StartTime() const;

  // Hands an event to the graph (see GraphLink); S_FALSE when it is dropped (not in a graph).
  HRESULT NotifyEvent(LONG code, LONG_PTR param1, LONG_PTR param2) { return graph_.Notify(code, param1, param2); }
  // An event whose param1 is a pin: the graph gets its own reference on the pin.
  HRESULT NotifyPinEvent(LONG code, IPin* pin, LONG_PTR param2) { return graph_.NotifyWithPin(code, pin, param2); }

  size_t PinCount() const;
  // The index-th pin in the order added, or null.
  BasePin* PinAt(size_t index) const;

 protected:
  explicit BaseFilter(const CLSID& clsid) : clsid_(clsid) {}
  virtual ~BaseFilter();

  // Interfaces this filter answers besides IUnknown, IPersist, IMediaFilter and IBaseFilter;
  // subclasses add theirs and fall back to this.
  virtual void* FindInterface(REFIID riid);

  // Takes ownership of pin (made with this filter) and returns it. Pins stay until the filter goes.
  template <class Pin>
  Pin& AddPin(std::unique_ptr<Pin> pin) {
    Pin& added = *pin;
    AddPinInternal(std::move(pin));
    return added;
  }

  // State hooks, called after the pins' hooks, without any lock held. A failure of OnActive
  // undoes the pause (the pins go Inactive again).
  virtual HRESULT OnActive() { return S_OK; }                // stopped -> paused
  virtual HRESULT OnRun(REFERENCE_TIME /*start*/) { return S_OK; }  // -> running
  virtual void OnPause() {}                                  // running -> paused
  virtual void OnInactive() {}                               // -> stopped

 private:
  void AddPinInternal(std::unique_ptr<BasePin> pin);
  std::vector<BasePin*> PinsSnapshot() const;
  HRESULT ActivatePins(const std::vector<BasePin*>& pins);
  void SetState(FILTER_STATE state);

  const CLSID clsid_;
  std::atomic<ULONG> refs_{1};

  mutable std::mutex mutex_;
  FILTER_STATE state_ = State_Stopped;          // guarded by mutex_
  REFERENCE_TIME start_time_ = 0;               // guarded by mutex_
  REFERENCE_TIME paused_stream_time_ = 0;       // guarded by mutex_
  ComPtr<IReferenceClock> clock_;               // guarded by mutex_
  std::vector<std::unique_ptr<BasePin>> pins_;  // guarded by mutex_

  GraphLink graph_;
};

// A BaseFilter that also answers Extra... interfaces: their IUnknown methods (and IPersist's, for
// an extra interface built on it such as IPersistPropertyBag) resolve to the filter's. The subclass
// overrides FindInterface to hand them out.
template <class... Extra>
class FilterWithInterfaces : public BaseFilter, public Extra... {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override { return BaseFilter::QueryInterface(riid, ppv); }
  ULONG AddRef() override { return BaseFilter::AddRef(); }
  ULONG Release() override { return BaseFilter::Release(); }
  HRESULT GetClassID(CLSID* clsid) override { return BaseFilter::GetClassID(clsid); }

 protected:
  using BaseFilter::BaseFilter;
};

// A new filter of type F holding its first reference; empty when out of memory.
template <class F, class... Args>
ComPtr<F> MakeFilter(Args&&... args) {
  ComPtr<F> filter;
  filter.Attach(new (std::nothrow) F(std::forward<Args>(args)...));
  return filter;
}

}  // namespace ombrix::media
