/*
 * Makes the graph's event sink callable without owning it, by counting the calls in progress. A
 * notification runs BeginNotify, then the sink call with the lock released, then EndNotify; Join
 * with a null graph clears the sink and waits for the count to reach zero. When BeginNotify
 * returns null it has counted nothing, so EndNotify must not follow.
 */
#include "media/filter_base/graph_link.h"

namespace ombrix::media {

void GraphLink::Join(IFilterGraph* graph, LPCWSTR name) {
  IMediaEventSink* sink = nullptr;
  if (graph) {
    // Kept without a reference: the sink is part of the graph and lives as long as it.
    ComPtr<IMediaEventSink> held;
    if (SUCCEEDED(graph->QueryInterface(IID_IMediaEventSink, held.PutVoid()))) sink = held.Get();
  }
  std::u16string newName = graph && name ? std::u16string(name) : std::u16string();
  if (newName.size() >= MAX_FILTER_NAME) newName.resize(MAX_FILTER_NAME - 1);

  std::unique_lock lock(mutex_);
  graph_ = graph;
  sink_ = sink;
  name_ = std::move(newName);
  // The wait releases the lock so that EndNotify can get in. sink_ is already null, so BeginNotify
  // counts no new call: with two under way, notifying_ goes 2, 1, 0 and Join returns.
  if (!graph) idle_.wait(lock, [this] { return notifying_ == 0; });
}

ComPtr<IFilterGraph> GraphLink::Graph() const {
  std::lock_guard lock(mutex_);
  return ComPtr<IFilterGraph>(graph_);
}

std::u16string GraphLink::Name() const {
  std::lock_guard lock(mutex_);
  return name_;
}

IMediaEventSink* GraphLink::BeginNotify() {
  std::lock_guard lock(mutex_);
  if (sink_) ++notifying_;
  return sink_;
}

void GraphLink::EndNotify() {
  {
    std::lock_guard lock(mutex_);
    --notifying_;
  }
  idle_.notify_all();
}

HRESULT GraphLink::Notify(LONG code, LONG_PTR param1, LONG_PTR param2) {
  IMediaEventSink* sink = BeginNotify();
  if (!sink) return S_FALSE;
  HRESULT hr = sink->Notify(code, param1, param2);
  EndNotify();
  return hr;
}

HRESULT GraphLink::NotifyWithPin(LONG code, IPin* pin, LONG_PTR param2) {
  IMediaEventSink* sink = BeginNotify();
  if (!sink) return S_FALSE;
  // The graph owns this reference from here on, whatever Notify returns.
  ComPtr<IPin> handed(pin);
  HRESULT hr = sink->Notify(code, reinterpret_cast<LONG_PTR>(handed.Detach()), param2);
  EndNotify();
  return hr;
}

}  // namespace ombrix::media
