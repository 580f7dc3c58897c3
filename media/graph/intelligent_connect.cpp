/*
 * Tries ever more costly ways to join two pins and stops at the first that works. Both indirect
 * ways go through ConnectThrough, which either completes both connections around a middle filter
 * or leaves neither. That lets each attempt start from unconnected pins.
 */
#include "media/graph/intelligent_connect.h"

#include <vector>

#include "media/base/renderer.h"
#include "media/graph/filter_creation.h"
#include "media/graph/pin_queries.h"

namespace ombrix::media {
namespace {

constexpr WCHAR kConverterName[] = u"Color Converter";

// out -> one free input of `middle`, one free output of `middle` -> in. Undoes the first
// connection when the second cannot be made.
bool ConnectThrough(IFilterGraph* graph, IPin* out, IPin* in, IBaseFilter* middle) {
  // Only an early way out for filters with no free output; the pins are listed again once the
  // input is connected.
  std::vector<ComPtr<IPin>> outputs = FreePins(middle, PINDIR_OUTPUT);
  if (outputs.empty()) return false;
  for (const ComPtr<IPin>& middleIn : FreePins(middle, PINDIR_INPUT)) {
    if (FAILED(graph->ConnectDirect(out, middleIn.Get(), nullptr))) continue;
    // A filter may only offer its outputs once its input is connected.
    for (const ComPtr<IPin>& middleOut : FreePins(middle, PINDIR_OUTPUT))
      if (SUCCEEDED(graph->ConnectDirect(middleOut.Get(), in, nullptr))) return true;
    // Frees `out` again, since the next input or the next filter needs it unconnected.
    DisconnectBothEnds(graph, out);
  }
  return false;
}

bool ConnectThroughGraphFilters(IFilterGraph* graph, IPin* out, IPin* in) {
  ComPtr<IBaseFilter> upstream = FilterOf(out);
  ComPtr<IBaseFilter> downstream = FilterOf(in);
  for (const ComPtr<IBaseFilter>& filter : FiltersOfGraph(graph)) {
    // Leaves out the two filters being joined, which would otherwise be wired to themselves.
    if (filter == upstream || filter == downstream) continue;
    if (ConnectThrough(graph, out, in, filter.Get())) return true;
  }
  return false;
}

bool ConnectThroughNewConverter(IFilterGraph* graph, IPin* out, IPin* in) {
  ComPtr<IBaseFilter> converter;
  if (FAILED(CreateFilterInGraph(graph, CLSID_Colour, kConverterName, &converter))) return false;
  if (ConnectThrough(graph, out, in, converter.Get())) return true;
  // The converter was added only for this attempt, so it goes when it does not help.
  graph->RemoveFilter(converter.Get());
  return false;
}

}  // namespace

void DisconnectBothEnds(IFilterGraph* graph, IPin* pin) {
  // Looked up first, because a pin that has been disconnected no longer knows its peer. The
  // graph's Disconnect breaks one end only, hence the two calls.
  ComPtr<IPin> peer = PeerOf(pin);
  if (!peer) return;
  graph->Disconnect(pin);
  graph->Disconnect(peer.Get());
}

HRESULT IntelligentConnect(IFilterGraph* graph, IPin* out, IPin* in) {
  if (!out || !in) return E_POINTER;
  // A qualified success from ConnectDirect is reported as plain S_OK.
  if (SUCCEEDED(graph->ConnectDirect(out, in, nullptr))) return S_OK;
  if (ConnectThroughGraphFilters(graph, out, in)) return S_OK;
  if (ConnectThroughNewConverter(graph, out, in)) return S_OK;
  return VFW_E_CANNOT_CONNECT;
}

}  // namespace ombrix::media
