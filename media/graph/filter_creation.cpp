/*
 * Creates a filter as an in-process COM object and hands it out only after the graph has accepted
 * it.
 */
#include "media/graph/filter_creation.h"

#include "platform/com/activation.h"

namespace ombrix::media {

HRESULT CreateFilterInGraph(IFilterGraph* graph, REFCLSID clsid, LPCWSTR name, ComPtr<IBaseFilter>* filter) {
  filter->Reset();
  ComPtr<IBaseFilter> created;
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, created.PutVoid());
  if (FAILED(hr)) return hr;
  if (!created) return E_FAIL;
  hr = graph->AddFilter(created.Get(), name);
  if (FAILED(hr)) return hr;
  *filter = std::move(created);
  // AddFilter's own success code is kept, so VFW_S_DUPLICATE_NAME reaches the caller.
  return hr;
}

}  // namespace ombrix::media
