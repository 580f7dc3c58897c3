/*
 * Finds or creates the smart tee behind a capture pin. TeeOutputBehind follows the pin's
 * connection to the next filter and picks an output by category, while PreviewBranchOf uses that
 * lookup on a connected pin and has AddTeeOn insert a tee on a free one.
 */
#include "media/graph/smart_tee_branch.h"

#include "media/base/builder_filters.h"
#include "media/graph/filter_creation.h"
#include "media/graph/pin_queries.h"

namespace ombrix::media {
namespace {

constexpr WCHAR kSmartTeeName[] = u"SmartTee";

HRESULT AddTeeOn(IGraphBuilder* graph, IPin* capturePin, ComPtr<IBaseFilter>* tee) {
  HRESULT hr = CreateFilterInGraph(graph, CLSID_SmartTee, kSmartTeeName, tee);
  if (FAILED(hr)) return hr;
  ComPtr<IPin> in = FreePin(tee->Get(), PINDIR_INPUT);
  // ConnectDirect puts no filter in between, so the tee is the capture pin's immediate neighbour,
  // the only place TeeOutputBehind looks.
  hr = in ? graph->ConnectDirect(capturePin, in.Get(), nullptr) : VFW_E_NOT_FOUND;
  if (FAILED(hr)) {
    graph->RemoveFilter(tee->Get());
    tee->Reset();
  }
  return hr;
}

}  // namespace

ComPtr<IPin> TeeOutputBehind(IPin* pin, const GUID& category) {
  ComPtr<IBaseFilter> next = FilterOf(PeerOf(pin).Get());
  if (!next || !IsOfClass(next.Get(), CLSID_SmartTee)) return nullptr;
  return FindMatchingPin(next.Get(), {.direction = PINDIR_OUTPUT, .category = &category});
}

HRESULT PreviewBranchOf(IGraphBuilder* graph, IPin* capturePin, ComPtr<IPin>* preview) {
  preview->Reset();
  if (PeerOf(capturePin)) {
    *preview = TeeOutputBehind(capturePin, PIN_CATEGORY_PREVIEW);
    return *preview ? S_OK : VFW_E_ALREADY_CONNECTED;
  }
  ComPtr<IBaseFilter> tee;
  HRESULT hr = AddTeeOn(graph, capturePin, &tee);
  if (FAILED(hr)) return hr;
  *preview = FindMatchingPin(tee.Get(), {.direction = PINDIR_OUTPUT, .category = &PIN_CATEGORY_PREVIEW});
  if (*preview) return S_OK;
  // Taken out again so that a failed call leaves no tee on the capture pin.
  graph->RemoveFilter(tee.Get());
  return VFW_E_NOT_FOUND;
}

}  // namespace ombrix::media
