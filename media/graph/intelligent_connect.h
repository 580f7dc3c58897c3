// Intelligent connect: joining an output pin to an input pin directly, else through a filter
// already in the graph that has a free input and a free output, else through a new colour
// converter (CLSID_Colour, added as "Color Converter", removed again when it does not help).
//
// Works through the graph's public interface (EnumFilters, ConnectDirect, Disconnect, AddFilter,
// RemoveFilter), so it holds no graph lock; the caller's thread must have joined an apartment.
#pragma once

#include "media/base/graph.h"

namespace ombrix::media {

// S_OK, E_POINTER for a null pin, or VFW_E_CANNOT_CONNECT when no way worked (every connection
// tried on the way is undone).
HRESULT IntelligentConnect(IFilterGraph* graph, IPin* out, IPin* in);

// Disconnects both ends of the connection `pin` is part of; nothing when it is unconnected.
void DisconnectBothEnds(IFilterGraph* graph, IPin* pin);

}  // namespace ombrix::media
