/*
 * Builds and takes apart a graph while keeping the filter list in step with what the filters were
 * told. A filter joins and receives the clock before it is listed, and is disconnected and made to
 * leave before it is unlisted. Operations that change the graph take operationMutex_ for their
 * whole length and dataMutex_ only for short looks at the list and the state. Render combines the
 * others: it adds a renderer, connects it and removes it again on failure, re-entering
 * operationMutex_ on the way.
 */
#include "media/graph/filter_graph.h"

#include "media/base/renderer.h"
#include "media/graph/filter_creation.h"
#include "media/graph/filter_enumerator.h"
#include "media/graph/filter_order.h"
#include "media/graph/intelligent_connect.h"
#include "media/graph/pin_queries.h"
#include "media/graph/system_clock.h"
#include "platform/com/activation.h"

namespace ombrix::media {
namespace {

constexpr WCHAR kDefaultRendererName[] = u"Video Renderer";

ComPtr<IReferenceClock> CreateGraphClock() {
  ComPtr<IReferenceClock> clock;
  HRESULT hr = CoCreateInstance(CLSID_SystemClock, nullptr, CLSCTX_INPROC_SERVER, IID_IReferenceClock,
                                clock.PutVoid());
  // Any failure to create the registered clock, or a null result, leads to the built-in one.
  if (FAILED(hr) || !clock) clock = com::MakeComObject<SystemClock>();
  return clock;
}

// Connected pins hold each other; breaking the connections lets every filter go with its last
// outside reference.
void DisconnectPins(IBaseFilter* filter) {
  for (const ComPtr<IPin>& pin : PinsOf(filter)) {
    // The peer is looked up before this pin is disconnected, because afterwards the pin no longer
    // names it.
    if (ComPtr<IPin> peer = PeerOf(pin.Get())) peer->Disconnect();
    pin->Disconnect();
  }
}

// The null graph makes the filter forget its weak pointer, which would otherwise outlive the graph
// or the membership.
void LeaveGraph(IBaseFilter* filter) {
  filter->SetSyncSource(nullptr);
  filter->JoinFilterGraph(nullptr, nullptr);
}

}  // namespace

std::span<const com::InterfaceEntry> FilterGraph::InterfaceTable() {
  // IFilterGraph is reached through IGraphBuilder, so its entry names that path.
  static constexpr com::InterfaceEntry kTable[] = {
      Entry<IGraphBuilder>(IID_IGraphBuilder),
      Entry<IFilterGraph, IGraphBuilder>(IID_IFilterGraph),
      Entry<IMediaControl>(IID_IMediaControl),
      Entry<IMediaEvent>(IID_IMediaEvent),
      Entry<IMediaEventSink>(IID_IMediaEventSink),
      Entry<IMediaSeeking>(IID_IMediaSeeking),
  };
  return kTable;
}

FilterGraph::FilterGraph() : clock_(CreateGraphClock()) {}

FilterGraph::~FilterGraph() {
  // Nobody else can reach the graph now; the filters may still, until they have left it.
  StopSerialized();
  for (GraphFilterEntry& entry : filters_.TakeAll()) {
    // Goes straight to the pins, not through DisconnectBothEnds as RemoveFilter does: that helper
    // is handed the graph, and no new reference to the graph may be taken now.
    DisconnectPins(entry.filter.Get());
    LeaveGraph(entry.filter.Get());
  }
}

// The copy holds its own references, so callers can walk it without the lock while filters come
// and go.
std::vector<ComPtr<IBaseFilter>> FilterGraph::Filters() {
  std::lock_guard lock(dataMutex_);
  return filters_.Filters();
}

HRESULT FilterGraph::AddFilter(IBaseFilter* filter, LPCWSTR name) {
  if (!filter) return E_POINTER;
  std::lock_guard serial(operationMutex_);
  std::u16string unique;
  {
    std::lock_guard lock(dataMutex_);
    if (filters_.Contains(filter)) return E_INVALIDARG;
    // The name is settled before the filter joins because joining tells the filter its name;
    // operationMutex_ keeps it free until the filter is listed.
    unique = filters_.UniqueName(name);
  }
  HRESULT hr = filter->JoinFilterGraph(AsFilterGraph(), unique.c_str());
  if (FAILED(hr)) return hr;
  hr = filter->SetSyncSource(clock_.Get());
  if (FAILED(hr)) {
    // Undoes the join, so a filter that refused the clock keeps no pointer to a graph that does
    // not list it.
    filter->JoinFilterGraph(nullptr, nullptr);
    return hr;
  }
  // Must be worked out before unique is moved into the list. A null name compares as an empty one.
  bool renamed = unique != (name ? std::u16string_view(name) : std::u16string_view());
  std::lock_guard lock(dataMutex_);
  filters_.Add(filter, std::move(unique));
  return renamed ? VFW_S_DUPLICATE_NAME : S_OK;
}

HRESULT FilterGraph::RemoveFilter(IBaseFilter* filter) {
  if (!filter) return E_POINTER;
  std::lock_guard serial(operationMutex_);
  // Keeps the filter alive through the removal. Locals go in reverse order, so if the graph held
  // the last reference, the filter is destroyed after dataMutex_ is released.
  ComPtr<IBaseFilter> held(filter);
  {
    std::lock_guard lock(dataMutex_);
    if (!filters_.Contains(filter)) return VFW_E_NOT_FOUND;
    if (state_ != State_Stopped) return VFW_E_NOT_STOPPED;
  }
  for (const ComPtr<IPin>& pin : PinsOf(filter)) DisconnectBothEnds(AsFilterGraph(), pin.Get());
  LeaveGraph(filter);
  std::lock_guard lock(dataMutex_);
  filters_.Remove(filter);
  return S_OK;
}

HRESULT FilterGraph::EnumFilters(IEnumFilters** filters) {
  if (!filters) return E_POINTER;
  *filters = nullptr;
  ComPtr<FilterEnumerator> enumerator = com::MakeComObject<FilterEnumerator>(Filters());
  if (!enumerator) return E_OUTOFMEMORY;
  *filters = enumerator.Detach();
  return S_OK;
}

HRESULT FilterGraph::FindFilterByName(LPCWSTR name, IBaseFilter** filter) {
  if (!name || !filter) return E_POINTER;
  std::lock_guard lock(dataMutex_);
  *filter = filters_.FindByName(name).Detach();
  return *filter ? S_OK : VFW_E_NOT_FOUND;
}

HRESULT FilterGraph::ConnectDirect(IPin* out, IPin* in, const AM_MEDIA_TYPE* mt) {
  if (!out || !in) return E_POINTER;
  std::lock_guard serial(operationMutex_);
  // Tested with operationMutex_ held, so the graph cannot start between this check and the
  // connection.
  if (!IsStopped()) return VFW_E_NOT_STOPPED;
  return out->Connect(in, mt);
}

HRESULT FilterGraph::Reconnect(IPin*) { return E_NOTIMPL; }

HRESULT FilterGraph::Disconnect(IPin* pin) {
  if (!pin) return E_POINTER;
  std::lock_guard serial(operationMutex_);
  if (!IsStopped()) return VFW_E_NOT_STOPPED;
  return pin->Disconnect();
}

HRESULT FilterGraph::SetDefaultSyncSource() { return S_OK; }

HRESULT FilterGraph::Connect(IPin* out, IPin* in) {
  if (!out || !in) return E_POINTER;
  std::lock_guard serial(operationMutex_);
  if (!IsStopped()) return VFW_E_NOT_STOPPED;
  return IntelligentConnect(AsFilterGraph(), out, in);
}

HRESULT FilterGraph::Render(IPin* out) {
  if (!out) return E_POINTER;
  std::lock_guard serial(operationMutex_);
  if (!IsStopped()) return VFW_E_NOT_STOPPED;
  ComPtr<IBaseFilter> renderer;
  HRESULT hr = CreateFilterInGraph(AsFilterGraph(), CLSID_VideoRenderer, kDefaultRendererName, &renderer);
  // A renderer that cannot be created or added gives its own error, not VFW_E_CANNOT_RENDER.
  if (FAILED(hr)) return hr;
  ComPtr<IPin> in = FreePin(renderer.Get(), PINDIR_INPUT);
  // A renderer without a free input takes the same way out as a failed connection, and any
  // qualified success becomes S_OK.
  if (in && SUCCEEDED(IntelligentConnect(AsFilterGraph(), out, in.Get()))) return S_OK;
  // Takes operationMutex_ a second time, which works because it is recursive; the graph is still
  // stopped, so the state check passes.
  RemoveFilter(renderer.Get());
  return VFW_E_CANNOT_RENDER;
}

HRESULT CreateFilterGraph(REFIID riid, void** ppv) { return com::CreateComObject<FilterGraph>(riid, ppv); }

}  // namespace ombrix::media
