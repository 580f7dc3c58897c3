// FilterGraph: IMediaControl and the stream timeline behind GetCurrentPosition.
#include <chrono>

#include "media/graph/filter_graph.h"
#include "media/graph/filter_order.h"

namespace ombrix::media {
namespace {

// Calls `change` on each filter in order, stopping at the first failure. Returns that failure, or
// the first qualified success (S_FALSE, VFW_S_CANT_CUE), or S_OK.
template <class Change>
HRESULT ChangeEach(const std::vector<ComPtr<IBaseFilter>>& filters, Change change) {
  // The first result other than S_OK is kept: S_OK, S_FALSE, VFW_S_CANT_CUE gives S_FALSE.
  HRESULT result = S_OK;
  for (const ComPtr<IBaseFilter>& filter : filters) {
    HRESULT hr = change(filter.Get());
    // Filters already changed stay changed; both callers undo that by stopping the whole graph.
    if (FAILED(hr)) return hr;
    if (result == S_OK) result = hr;
  }
  return result;
}

// Spreads one time-out over several waits: with 1000 ms given and 300 ms spent in the first wait,
// the second gets about 700. A negative time-out never runs out, and end_ is then not used.
class Deadline {
 public:
  explicit Deadline(LONG msTimeout)
      : forever_(msTimeout < 0), end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(msTimeout)) {}
  DWORD RemainingMs() const {
    if (forever_) return INFINITE;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end_ - std::chrono::steady_clock::now());
    // An expired deadline gives 0, which makes the next wait a mere poll. Without the test a
    // negative remainder would turn into a huge DWORD, and -1 into INFINITE.
    return left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
  }

 private:
  bool forever_;
  std::chrono::steady_clock::time_point end_;
};

}  // namespace

REFERENCE_TIME FilterGraph::ClockTime() const {
  REFERENCE_TIME now = 0;
  clock_->GetTime(&now);
  return now;
}

FILTER_STATE FilterGraph::CurrentState() {
  std::lock_guard lock(dataMutex_);
  return state_;
}

// Changes state and timeline under one lock, so a reader cannot see one without the other. Running
// is not handled here: RunSerialized does it itself because it needs the start time the timeline
// returns.
void FilterGraph::SetStateAndTimeline(FILTER_STATE state, REFERENCE_TIME now) {
  std::lock_guard lock(dataMutex_);
  state_ = state;
  if (state == State_Paused) timeline_.Pause(now);
  if (state == State_Stopped) timeline_.Stop();
}

// The public calls take operationMutex_ and the Serialized ones expect it held. Those call one
// another (run to pause, pause to stop on failure), so they must not go through the public
// versions.
HRESULT FilterGraph::Run() {
  std::lock_guard serial(operationMutex_);
  return RunSerialized();
}

HRESULT FilterGraph::Pause() {
  std::lock_guard serial(operationMutex_);
  return PauseSerialized();
}

HRESULT FilterGraph::Stop() {
  std::lock_guard serial(operationMutex_);
  return StopSerialized();
}

HRESULT FilterGraph::PauseSerialized() {
  if (CurrentState() == State_Paused) return S_OK;
  HRESULT hr = ChangeEach(DownstreamFirst(Filters()), [](IBaseFilter* f) { return f->Pause(); });
  if (FAILED(hr)) {
    // Stops the filters that did pause as well; the caller gets the pause failure, not the result
    // of this stop.
    StopSerialized();
    return hr;
  }
  SetStateAndTimeline(State_Paused, ClockTime());
  // May be S_FALSE or VFW_S_CANT_CUE; the graph counts as paused all the same, and GetState tells
  // when the filters have got there.
  return hr;
}

HRESULT FilterGraph::RunSerialized() {
  if (CurrentState() == State_Running) return S_OK;
  HRESULT paused = S_OK;
  // A stopped graph goes through Pause first, so filters are never told to run straight from
  // stopped.
  if (CurrentState() == State_Stopped) {
    paused = PauseSerialized();
    if (FAILED(paused)) return paused;
  }
  REFERENCE_TIME now = ClockTime();
  REFERENCE_TIME start;
  {
    // State and timeline change together, before any filter runs. The block ends before the
    // filters are called, so a position query from a streaming thread is not held up by them.
    std::lock_guard lock(dataMutex_);
    start = timeline_.Run(now);
    state_ = State_Running;
  }
  // Each filter gets the same start time, which keeps their streams in step.
  HRESULT hr = ChangeEach(DownstreamFirst(Filters()), [start](IBaseFilter* f) { return f->Run(start); });
  if (FAILED(hr)) {
    StopSerialized();
    return hr;
  }
  // A qualified success from Run wins over one from Pause: Pause S_FALSE and Run S_OK gives
  // S_FALSE.
  return hr != S_OK ? hr : paused;
}

// Goes on past a failing filter so that all of them are told to stop, and returns the first
// failure. It has no early exit for a stopped graph: a failed pause from stopped relies on it
// while state_ still says stopped.
HRESULT FilterGraph::StopSerialized() {
  HRESULT result = S_OK;
  for (const ComPtr<IBaseFilter>& filter : UpstreamFirst(Filters())) {
    HRESULT hr = filter->Stop();
    if (FAILED(hr) && SUCCEEDED(result)) result = hr;
  }
  SetStateAndTimeline(State_Stopped, 0);
  return result;
}

// Reports the state the graph recorded; the filters are asked only whether their transitions are
// done, and the state each one gives is dropped.
HRESULT FilterGraph::GetState(LONG msTimeout, OAFilterState* state) {
  if (!state) return E_POINTER;
  *state = CurrentState();
  Deadline deadline(msTimeout);
  HRESULT result = S_OK;
  for (const ComPtr<IBaseFilter>& filter : Filters()) {
    FILTER_STATE filterState;
    HRESULT hr = filter->GetState(deadline.RemainingMs(), &filterState);
    if (FAILED(hr)) return hr;
    // An unfinished transition overrides other successes and then stays: VFW_S_CANT_CUE,
    // VFW_S_STATE_INTERMEDIATE, S_OK gives VFW_S_STATE_INTERMEDIATE.
    if (hr == VFW_S_STATE_INTERMEDIATE || result == S_OK) result = hr;
  }
  return result;
}

HRESULT FilterGraph::StopWhenReady() { return Stop(); }

}  // namespace ombrix::media
