// CCaptureFramework: the diagnostics Init runs after rendering, and the graph dump.
#include "capture/capture_framework.h"
#include "capture/framework/framework_steps.h"

HRESULT CCaptureFramework::InsertDiagnosticsFilters() {
  if (!m_bPreviewDiagnostics && !m_bStillDiagnostics && !m_bCaptureDiagnostics) return S_OK;
  // Nothing in the program turns a diagnostics switch on; the grabber filters are not built yet.
  return E_NOTIMPL;
}

HRESULT CCaptureFramework::DumpGraph() {
  ComPtr<IEnumFilters> filters;
  HRESULT hr = m_pGraphBuilder ? m_pGraphBuilder->EnumFilters(filters.Put()) : E_FAIL;
  if (FAILED(hr) || !filters) return FAILED(hr) ? hr : E_FAIL;
  ComPtr<IBaseFilter> filter;
  if (filters->Next(1, filter.Put(), nullptr) != S_OK || !filter) return E_FAIL;
  do {
    FILTER_INFO info{};
    hr = filter->QueryFilterInfo(&info);
    ComPtr<IFilterGraph> graph;
    graph.Attach(info.pGraph);
    if (SUCCEEDED(hr)) DebugMessage(u"Filter %s", info.achName);
    DumpFilterPins(filter.Get());
  } while (filters->Next(1, filter.Put(), nullptr) == S_OK && filter);
  return hr;
}

void CCaptureFramework::DumpFilterPins(IBaseFilter* filter) {
  ComPtr<IEnumPins> pins;
  if (FAILED(filter->EnumPins(pins.Put())) || !pins) return;
  ComPtr<IPin> pin;
  while (pins->Next(1, pin.Put(), nullptr) == S_OK && pin) {
    PIN_INFO info{};
    if (FAILED(pin->QueryPinInfo(&info))) continue;
    ComPtr<IBaseFilter> owner;
    owner.Attach(info.pFilter);
    ComPtr<IPin> peer;
    pin->ConnectedTo(peer.Put());
    DebugMessage(u"    Pin(%s) %s - %s", info.dir == PINDIR_INPUT ? u"INPUT" : u"OUTPUT", info.achName,
                 peer ? u"Connected" : u"Unconnected");
  }
}
