/*
 * Builds a rendering chain by carrying one "current" output pin forward. FindSourcePin chooses
 * where it starts, ConnectInto joins it to the next filter and replaces it with that filter's free
 * output, and the last pin goes to the sink or to the graph's Render. GraphChanges is created
 * before any of this and records connections as they succeed, so RenderStream can roll back when a
 * step fails.
 */
#include "media/graph/stream_renderer.h"

#include <algorithm>
#include <vector>

#include "media/base/builder_filters.h"
#include "media/graph/filter_creation.h"
#include "media/graph/intelligent_connect.h"
#include "media/graph/pin_queries.h"
#include "media/graph/smart_tee_branch.h"

namespace ombrix::media {
namespace {

constexpr WCHAR kBufferingName[] = u"Buffering Filter";

struct SourcePin {
  ComPtr<IPin> pin;
  bool capture = false;  // gets a buffering filter
};

// Remembers what a RenderStream changed, so a failure can put the graph back.
class GraphChanges {
 public:
  // The snapshot of filters must precede the first change: whatever is in the graph later but not
  // in it counts as added and is removed by Undo. The graph pointer is borrowed.
  explicit GraphChanges(IGraphBuilder* graph) : graph_(graph), before_(FiltersOfGraph(graph)) {}
  void Connected(IPin* out) { connected_.emplace_back(out); }
  void Undo() {
    // Recorded connections are undone explicitly because some join two filters that were there
    // before, which removing the added filters would leave connected.
    for (const ComPtr<IPin>& out : connected_) DisconnectBothEnds(graph_, out.Get());
    // Comparing with the snapshot also catches filters that Connect or Render added by themselves,
    // which no code here records.
    for (const ComPtr<IBaseFilter>& filter : FiltersOfGraph(graph_))
      if (std::find(before_.begin(), before_.end(), filter) == before_.end()) graph_->RemoveFilter(filter.Get());
  }

 private:
  IGraphBuilder* graph_;
  std::vector<ComPtr<IBaseFilter>> before_;
  std::vector<ComPtr<IPin>> connected_;
};

HRESULT PinOfCategory(IGraphBuilder* graph, IBaseFilter* filter, const GUID& category, const GUID* type,
                      ComPtr<IPin>* pin) {
  *pin = FindMatchingPin(filter, {.direction = PINDIR_OUTPUT, .category = &category, .majorType = type});
  // Without a preview pin the preview comes from a tee on the capture pin, which may add that tee
  // to the graph.
  if (!*pin && category == PIN_CATEGORY_PREVIEW) {
    ComPtr<IPin> capture =
        FindMatchingPin(filter, {.direction = PINDIR_OUTPUT, .category = &PIN_CATEGORY_CAPTURE, .majorType = type});
    if (!capture) return VFW_E_NOT_FOUND;
    return PreviewBranchOf(graph, capture.Get(), pin);
  }
  if (!*pin) return VFW_E_NOT_FOUND;
  // A connected pin is still usable when it feeds a smart tee: the tee's output of the same
  // category stands in for it, provided that output is free.
  if (PeerOf(pin->Get())) {
    *pin = TeeOutputBehind(pin->Get(), category);
    if (!*pin || PeerOf(pin->Get())) return VFW_E_ALREADY_CONNECTED;
  }
  return S_OK;
}

HRESULT FindSourcePin(IGraphBuilder* graph, const StreamRequest& request, SourcePin* source) {
  // IPin is tried first; a source that is itself a pin is used as given, and the request then only
  // decides whether it counts as capture.
  if (SUCCEEDED(request.source->QueryInterface(IID_IPin, source->pin.PutVoid()))) {
    // CategoryOf gives an optional, and an empty one compares unequal, so a pin that tells no
    // category gets no buffering filter.
    source->capture = request.category ? *request.category == PIN_CATEGORY_CAPTURE
                                       : CategoryOf(source->pin.Get()) == PIN_CATEGORY_CAPTURE;
    return S_OK;
  }
  ComPtr<IBaseFilter> filter;
  if (FAILED(request.source->QueryInterface(IID_IBaseFilter, filter.PutVoid()))) return E_INVALIDARG;
  if (request.category) {
    source->capture = *request.category == PIN_CATEGORY_CAPTURE;
    return PinOfCategory(graph, filter.Get(), *request.category, request.type, &source->pin);
  }
  source->pin = FindMatchingPin(filter.Get(), {.direction = PINDIR_OUTPUT,
                                               .majorType = request.type,
                                               .connection = Connection::kUnconnectedOnly});
  if (!source->pin) return VFW_E_NOT_FOUND;
  source->capture = CategoryOf(source->pin.Get()) == PIN_CATEGORY_CAPTURE;
  return S_OK;
}

// Connects *current to a free input of `next`; *current becomes next's free output (empty when
// it has none).
HRESULT ConnectInto(IGraphBuilder* graph, IBaseFilter* next, ComPtr<IPin>* current, GraphChanges& changes) {
  // Both ends are checked before connecting; *current is empty here when the previous filter in
  // the chain had no free output.
  ComPtr<IPin> in = FreePin(next, PINDIR_INPUT);
  if (!in || !*current) return VFW_E_CANNOT_CONNECT;
  HRESULT hr = graph->Connect(current->Get(), in.Get());
  if (FAILED(hr)) return hr;
  // Recorded before *current moves on, because Undo needs the upstream pin of this connection.
  changes.Connected(current->Get());
  *current = FreePin(next, PINDIR_OUTPUT);
  return S_OK;
}

HRESULT InsertBuffering(IGraphBuilder* graph, ComPtr<IPin>* current, GraphChanges& changes) {
  ComPtr<IBaseFilter> buffering;
  // If the connection below fails, the filter stays in the graph until Undo removes it.
  HRESULT hr = CreateFilterInGraph(graph, CLSID_BufferingFilter, kBufferingName, &buffering);
  if (FAILED(hr)) return hr;
  return ConnectInto(graph, buffering.Get(), current, changes);
}

HRESULT RenderFrom(IGraphBuilder* graph, const StreamRequest& request, GraphChanges& changes) {
  SourcePin source;
  HRESULT hr = FindSourcePin(graph, request, &source);
  if (FAILED(hr)) return hr;
  ComPtr<IPin> current = source.pin;
  // The order of these steps is the order of the chain: a capture stream with both optional
  // filters runs source, buffering, intermediate, sink. Each step starts from the output the one
  // before it left in current.
  if (source.capture && FAILED(hr = InsertBuffering(graph, &current, changes))) return hr;
  if (request.intermediate && FAILED(hr = ConnectInto(graph, request.intermediate, &current, changes))) return hr;
  if (request.sink) return ConnectInto(graph, request.sink, &current, changes);
  if (!current) return VFW_E_CANNOT_RENDER;
  return graph->Render(current.Get());
}

}  // namespace

HRESULT RenderStream(IGraphBuilder* graph, const StreamRequest& request) {
  if (!request.source) return E_POINTER;
  // Refused before the graph is touched. A null type passes this test, and the outcome then
  // depends on Render.
  if (!request.sink && request.type && *request.type != MEDIATYPE_Video) return VFW_E_CANNOT_RENDER;
  GraphChanges changes(graph);
  HRESULT hr = RenderFrom(graph, request, changes);
  if (FAILED(hr)) changes.Undo();
  return hr;
}

}  // namespace ombrix::media
