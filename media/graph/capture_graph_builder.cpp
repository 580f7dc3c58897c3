/*
 * Holds the graph the builder works on and passes the larger jobs to free functions, bundling the
 * arguments of some. A method that needs the graph first takes its own counted reference through
 * Graph(), so a SetFiltergraph on another thread cannot release it in the middle of the work.
 * FindInterface and FindPin start from the object they are given and work without a graph.
 * Choosing a pin is the one search whose steps are laid out here.
 */
#include "media/graph/capture_graph_builder.h"

#include "media/base/sinks.h"
#include "media/graph/interface_search.h"
#include "media/graph/output_file.h"
#include "media/graph/pin_queries.h"
#include "media/graph/stream_control_targets.h"
#include "media/graph/stream_renderer.h"

namespace ombrix::media {

std::span<const com::InterfaceEntry> CaptureGraphBuilder::InterfaceTable() {
  static constexpr com::InterfaceEntry kTable[] = {Entry<ICaptureGraphBuilder2>(IID_ICaptureGraphBuilder2)};
  return kTable;
}

// Returns a counted copy made under the lock; it is empty when no graph is set, which the callers
// turn into E_UNEXPECTED.
ComPtr<IGraphBuilder> CaptureGraphBuilder::Graph() {
  std::lock_guard lock(mutex_);
  return graph_;
}

HRESULT CaptureGraphBuilder::SetFiltergraph(IGraphBuilder* graph) {
  if (!graph) return E_POINTER;
  // Holds the new graph until the swap and the old one after it. It is declared outside the inner
  // block so that it outlives the lock: dropping the last reference to a graph runs its
  // destructor, which calls into filters.
  ComPtr<IGraphBuilder> previous(graph);
  {
    std::lock_guard lock(mutex_);
    graph_.Swap(previous);
  }
  return S_OK;  // the previous graph is released here, outside the lock
}

HRESULT CaptureGraphBuilder::GetFiltergraph(IGraphBuilder** graph) {
  if (!graph) return E_POINTER;
  *graph = Graph().Detach();
  return *graph ? S_OK : E_UNEXPECTED;
}

HRESULT CaptureGraphBuilder::SetOutputFileName(const GUID* type, LPCWSTR fileName, IBaseFilter** mux,
                                               IFileSinkFilter** sink) {
  ComPtr<IGraphBuilder> graph = Graph();
  if (!graph) return E_UNEXPECTED;
  // Local pointers give the callee a place to write even when the caller passed null for mux or
  // sink; a reference nobody asked for is released on return.
  ComPtr<IBaseFilter> createdMux;
  ComPtr<IFileSinkFilter> createdSink;
  HRESULT hr = CreateOutputFile(graph.Get(), type, fileName, &createdMux, &createdSink);
  if (mux) *mux = createdMux.Detach();
  if (sink) *sink = createdSink.Detach();
  return hr;
}

HRESULT CaptureGraphBuilder::FindInterface(const GUID* category, const GUID* type, IBaseFilter* filter, REFIID riid,
                                           void** out) {
  return FindInterfaceAround(category, type, filter, riid, out);
}

HRESULT CaptureGraphBuilder::RenderStream(const GUID* category, const GUID* type, IUnknown* source,
                                          IBaseFilter* intermediate, IBaseFilter* sink) {
  ComPtr<IGraphBuilder> graph = Graph();
  if (!graph) return E_UNEXPECTED;
  // The qualifier is needed: a plain RenderStream would find this method instead of the free
  // function.
  return media::RenderStream(graph.Get(), {category, type, source, intermediate, sink});
}

HRESULT CaptureGraphBuilder::ControlStream(const GUID* category, const GUID* type, IBaseFilter* filter,
                                           REFERENCE_TIME* start, REFERENCE_TIME* stop, WORD startCookie,
                                           WORD stopCookie) {
  ComPtr<IGraphBuilder> graph = Graph();
  if (!graph) return E_UNEXPECTED;
  return ApplyStreamControl(graph.Get(), {category, type, filter, start, stop, startCookie, stopCookie});
}

HRESULT CaptureGraphBuilder::AllocCapFile(LPCWSTR, ULONGLONG) { return E_NOTIMPL; }

HRESULT CaptureGraphBuilder::FindPin(IUnknown* source, PIN_DIRECTION direction, const GUID* category,
                                     const GUID* type, BOOL unconnectedOnly, int index, IPin** pin) {
  if (!pin) return E_POINTER;
  *pin = nullptr;
  if (!source) return E_POINTER;
  PinCriteria criteria{direction, category, type,
                       unconnectedOnly ? Connection::kUnconnectedOnly : Connection::kAny};
  ComPtr<IPin> given;
  // The source is tried as a pin first and as a filter only when it is not one.
  if (SUCCEEDED(source->QueryInterface(IID_IPin, given.PutVoid())) && given) {
    // A pin counts as a list of one, so index 1 fails even when the pin matches.
    if (index != 0 || !Matches(given.Get(), criteria)) return E_FAIL;
    *pin = given.Detach();
    return S_OK;
  }
  ComPtr<IBaseFilter> filter;
  if (FAILED(source->QueryInterface(IID_IBaseFilter, filter.PutVoid())) || !filter) return E_NOINTERFACE;
  *pin = FindMatchingPin(filter.Get(), criteria, index).Detach();
  return *pin ? S_OK : E_FAIL;
}

HRESULT CreateCaptureGraphBuilder(REFIID riid, void** ppv) {
  return com::CreateComObject<CaptureGraphBuilder>(riid, ppv);
}

}  // namespace ombrix::media
