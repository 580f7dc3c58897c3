// Creating a filter through the class registry and adding it to a graph under a name, as the graph
// and the capture graph builder do for the filters they insert on their own (so tests can put
// doubles under those classes).
//
// Any thread that has joined an apartment; arguments are borrowed.
#pragma once

#include "media/base/graph.h"
#include "platform/com/com_ptr.h"

namespace ombrix::media {

// A new filter of `clsid`, added to `graph` under `name` (made unique by the graph). On failure
// *filter is empty and nothing was added; the creation's or AddFilter's result is returned.
HRESULT CreateFilterInGraph(IFilterGraph* graph, REFCLSID clsid, LPCWSTR name, ComPtr<IBaseFilter>* filter);

}  // namespace ombrix::media
