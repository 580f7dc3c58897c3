/*
 * Runs a filter's stopped, paused and running states, hands out its pins and interfaces, and
 * converts clock time to stream time. One mutex guards the state, times, clock and pin list, and
 * it is held just long enough to read or change them. A state change records the new state, then
 * calls the pins' hooks on a snapshot of the list, then the filter's own hook. Starting from
 * stopped passes through Pause, so pins are active before they are told that they run.
 */
#include "media/filter_base/base_filter.h"

#include <algorithm>

#include "media/filter_base/pin_enumerator.h"

namespace ombrix::media {

BaseFilter::~BaseFilter() = default;

// Returns a pointer already cast to the requested interface, because QueryInterface stores the
// void pointer as it is. IUnknown goes through IBaseFilter too, which gives a subclass with
// several IUnknown bases one identity.
void* BaseFilter::FindInterface(REFIID riid) {
  if (riid == IID_IUnknown || riid == IID_IPersist || riid == IID_IMediaFilter || riid == IID_IBaseFilter)
    return static_cast<IBaseFilter*>(this);
  return nullptr;
}

HRESULT BaseFilter::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = FindInterface(riid);
  if (!*ppv) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG BaseFilter::AddRef() { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }

ULONG BaseFilter::Release() {
  // fetch_sub returns the earlier count, so 1 means the last reference. acq_rel makes other
  // threads' writes before their own Release visible to the thread that deletes.
  ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

HRESULT BaseFilter::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = clsid_;
  return S_OK;
}

// Copies the list so that hooks run unlocked; a hook calling State() under this non-recursive
// mutex would deadlock. The pointers hold no references and rely on pins staying until the filter
// goes.
std::vector<BasePin*> BaseFilter::PinsSnapshot() const {
  std::lock_guard lock(mutex_);
  std::vector<BasePin*> pins;
  for (const auto& pin : pins_) pins.push_back(pin.get());
  return pins;
}

void BaseFilter::SetState(FILTER_STATE state) {
  std::lock_guard lock(mutex_);
  state_ = state;
}

HRESULT BaseFilter::Stop() {
  FILTER_STATE old = State();
  if (old == State_Stopped) return S_OK;
  SetState(State_Stopped);
  std::vector<BasePin*> pins = PinsSnapshot();
  // Only a running filter has told its pins that they run, so from paused this step is skipped.
  if (old == State_Running)
    for (BasePin* pin : pins) pin->RunningChanged(false);
  for (BasePin* pin : pins) pin->Inactive();
  OnInactive();
  return S_OK;
}

// Activates the pins in order; on a failure the ones already active go Inactive again.
HRESULT BaseFilter::ActivatePins(const std::vector<BasePin*>& pins) {
  for (size_t i = 0; i < pins.size(); ++i) {
    HRESULT hr = pins[i]->Active();
    if (FAILED(hr)) {
      // Stops before pin i: the pin whose Active failed gets no Inactive and has to undo its own
      // partial work.
      for (size_t j = 0; j < i; ++j) pins[j]->Inactive();
      return hr;
    }
  }
  return S_OK;
}

HRESULT BaseFilter::Pause() {
  FILTER_STATE old = State();
  if (old == State_Paused) return S_OK;
  std::vector<BasePin*> pins = PinsSnapshot();
  if (old == State_Stopped) {
    // Paused before the pins are active, so a pin's first sample finds the filter no longer stopped.
    SetState(State_Paused);
    HRESULT hr = ActivatePins(pins);
    if (SUCCEEDED(hr)) {
      hr = OnActive();
      if (FAILED(hr))
        for (BasePin* pin : pins) pin->Inactive();
    }
    if (FAILED(hr)) SetState(State_Stopped);
    return hr;
  }
  REFERENCE_TIME now = 0;
  // Must come before the state changes, since StreamTime answers from paused_stream_time_ once
  // paused. With a clock at 1500 and a start of 1000, 500 is stored. Without a clock the result is
  // ignored and 0 is stored.
  StreamTime(&now);
  {
    std::lock_guard lock(mutex_);
    paused_stream_time_ = now;
    state_ = State_Paused;
  }
  for (BasePin* pin : pins) pin->RunningChanged(false);
  OnPause();
  return S_OK;
}

HRESULT BaseFilter::Run(REFERENCE_TIME start) {
  FILTER_STATE old = State();
  if (old == State_Running) return S_OK;
  if (old == State_Stopped) {
    HRESULT hr = Pause();
    if (FAILED(hr)) return hr;
  }
  {
    std::lock_guard lock(mutex_);
    start_time_ = start;
    state_ = State_Running;
  }
  for (BasePin* pin : PinsSnapshot()) pin->RunningChanged(true);
  return OnRun(start);
}

HRESULT BaseFilter::GetState(DWORD, FILTER_STATE* state) {
  if (!state) return E_POINTER;
  *state = State();
  return S_OK;
}

FILTER_STATE BaseFilter::State() const {
  std::lock_guard lock(mutex_);
  return state_;
}

HRESULT BaseFilter::SetSyncSource(IReferenceClock* clock) {
  ComPtr<IReferenceClock> old;
  {
    std::lock_guard lock(mutex_);
    old = std::move(clock_);
    clock_ = clock;
  }
  return S_OK;  // old is released here, outside the lock
}

HRESULT BaseFilter::GetSyncSource(IReferenceClock** clock) {
  if (!clock) return E_POINTER;
  return Clock().CopyTo(clock);
}

ComPtr<IReferenceClock> BaseFilter::Clock() const {
  std::lock_guard lock(mutex_);
  return clock_;
}

REFERENCE_TIME BaseFilter::StartTime() const {
  std::lock_guard lock(mutex_);
  return start_time_;
}

HRESULT BaseFilter::StreamTime(REFERENCE_TIME* time) const {
  if (!time) return E_POINTER;
  *time = 0;
  // Clock and start time are taken under one lock so that they belong together. The local
  // reference keeps the clock alive during GetTime, even if SetSyncSource replaces it meanwhile.
  ComPtr<IReferenceClock> clock;
  REFERENCE_TIME start = 0;
  {
    std::lock_guard lock(mutex_);
    if (state_ == State_Paused) *time = paused_stream_time_;
    if (state_ != State_Running) return S_OK;
    clock = clock_;
    start = start_time_;
  }
  if (!clock) return VFW_E_NO_CLOCK;
  REFERENCE_TIME now = 0;
  HRESULT hr = clock->GetTime(&now);
  if (FAILED(hr)) return hr;
  *time = now - start;
  return S_OK;
}

void BaseFilter::AddPinInternal(std::unique_ptr<BasePin> pin) {
  std::lock_guard lock(mutex_);
  pins_.push_back(std::move(pin));
}

size_t BaseFilter::PinCount() const {
  std::lock_guard lock(mutex_);
  return pins_.size();
}

BasePin* BaseFilter::PinAt(size_t index) const {
  std::lock_guard lock(mutex_);
  return index < pins_.size() ? pins_[index].get() : nullptr;
}

HRESULT BaseFilter::EnumPins(IEnumPins** pins) {
  if (!pins) return E_POINTER;
  std::vector<ComPtr<IPin>> snapshot;
  // The enumerator owns this list, so pins added later do not appear in it.
  for (BasePin* pin : PinsSnapshot()) snapshot.emplace_back(pin);
  ComPtr<PinEnumerator> enumerator = com::MakeComObject<PinEnumerator>(std::move(snapshot), 0);
  *pins = enumerator.Detach();
  return *pins ? S_OK : E_OUTOFMEMORY;
}

HRESULT BaseFilter::FindPin(LPCWSTR id, IPin** pin) {
  if (!id || !pin) return E_POINTER;
  *pin = nullptr;
  for (BasePin* candidate : PinsSnapshot()) {
    if (candidate->Name() == id) {
      *pin = candidate;
      candidate->AddRef();
      return S_OK;
    }
  }
  return VFW_E_NOT_FOUND;
}

HRESULT BaseFilter::QueryFilterInfo(FILTER_INFO* info) {
  if (!info) return E_POINTER;
  std::u16string name = graph_.Name();
  std::copy(name.begin(), name.end(), info->achName);
  info->achName[name.size()] = u'\0';
  info->pGraph = graph_.Graph().Detach();
  return S_OK;
}

HRESULT BaseFilter::JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) {
  graph_.Join(graph, name);
  if (!graph) SetSyncSource(nullptr);
  return S_OK;
}

HRESULT BaseFilter::QueryVendorInfo(LPWSTR* vendorInfo) {
  if (vendorInfo) *vendorInfo = nullptr;
  return E_NOTIMPL;
}

}  // namespace ombrix::media
