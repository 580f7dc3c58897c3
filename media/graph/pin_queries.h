// Questions the graph and the capture graph builder ask about pins and the filters they join:
// a filter's pins, a pin's direction, peer, owner, category (IKsPropertySet on the pin) and media
// types, and the filters along the connections.
//
// Free functions with no state; every pointer argument is borrowed and may be used from any
// thread. Results holding references are ComPtrs.
#pragma once

#include <optional>
#include <vector>

#include "media/base/filter.h"
#include "media/base/graph.h"
#include "platform/com/com_ptr.h"

namespace ombrix::media {

enum class Connection { kAny, kUnconnectedOnly };

// What a pin search asks for; a null category or type matches any.
struct PinCriteria {
  PIN_DIRECTION direction;
  const GUID* category = nullptr;
  const GUID* majorType = nullptr;
  Connection connection = Connection::kAny;
};

// The filter's pins in its own order; empty when it cannot enumerate them.
std::vector<ComPtr<IPin>> PinsOf(IBaseFilter* filter);
std::optional<PIN_DIRECTION> DirectionOf(IPin* pin);
// The pin connected to `pin`, or empty.
ComPtr<IPin> PeerOf(IPin* pin);
// The filter `pin` belongs to, or empty.
ComPtr<IBaseFilter> FilterOf(IPin* pin);
// The pin's category (PIN_CATEGORY_*) when it tells one.
std::optional<GUID> CategoryOf(IPin* pin);
// True when the pin's connection type (connected) or one of its proposed types (unconnected) has
// this major type.
bool CarriesMajorType(IPin* pin, const GUID& majorType);
bool Matches(IPin* pin, const PinCriteria& criteria);
// The index-th pin of the filter that matches, or empty.
ComPtr<IPin> FindMatchingPin(IBaseFilter* filter, const PinCriteria& criteria, int index = 0);
// The filter's unconnected pins of this direction, in its order; the first of them, or empty.
std::vector<ComPtr<IPin>> FreePins(IBaseFilter* filter, PIN_DIRECTION direction);
ComPtr<IPin> FreePin(IBaseFilter* filter, PIN_DIRECTION direction);
// True when the filter reports this class through IPersist::GetClassID.
bool IsOfClass(IBaseFilter* filter, REFCLSID clsid);
// True when the filter has no input pin: it originates its streams.
bool IsSourceFilter(IBaseFilter* filter);
// The graph's filters in its order; empty when it cannot enumerate them.
std::vector<ComPtr<IBaseFilter>> FiltersOfGraph(IFilterGraph* graph);
// The filters connected to the filter's output pins (downstream) or input pins (upstream), each
// once, nearest first, the filter itself excluded.
std::vector<ComPtr<IBaseFilter>> FiltersAlong(IBaseFilter* filter, PIN_DIRECTION direction);
// The same, starting from one pin's connection: its peer's filter, then along from there.
std::vector<ComPtr<IBaseFilter>> FiltersBeyond(IPin* pin, PIN_DIRECTION direction);

}  // namespace ombrix::media
