/*
 * Adds a multiplexer to the graph and gives it the output file name through its own sink
 * interface. Results are kept in locals until everything has worked.
 */
#include "media/graph/output_file.h"

#include "media/base/builder_filters.h"
#include "media/base/sinks.h"
#include "media/graph/filter_creation.h"

namespace ombrix::media {
namespace {

constexpr WCHAR kMuxName[] = u"ASF Mux";

}  // namespace

HRESULT CreateOutputFile(IGraphBuilder* graph, const GUID* type, LPCWSTR fileName, ComPtr<IBaseFilter>* mux,
                         ComPtr<IFileSinkFilter>* sink) {
  // Cleared before any check, so that every failure leaves them empty.
  mux->Reset();
  sink->Reset();
  if (!type || !fileName) return E_POINTER;
  if (*type != GUID_AsfOutputType) return E_INVALIDARG;
  ComPtr<IBaseFilter> created;
  HRESULT hr = CreateFilterInGraph(graph, CLSID_AsfMux, kMuxName, &created);
  if (FAILED(hr)) return hr;
  ComPtr<IFileSinkFilter> fileSink;
  hr = created->QueryInterface(IID_IFileSinkFilter, fileSink.PutVoid());
  // Guards the call below against a success that came with no interface.
  if (SUCCEEDED(hr) && !fileSink) hr = E_NOINTERFACE;
  if (SUCCEEDED(hr)) hr = fileSink->SetFileName(fileName, nullptr);
  if (FAILED(hr)) {
    // The filter is already in the graph by now, so a later failure has to take it out again.
    graph->RemoveFilter(created.Get());
    return hr;
  }
  *mux = std::move(created);
  *sink = std::move(fileSink);
  return S_OK;
}

}  // namespace ombrix::media
