/*
 * Answers questions about filters and pins by asking their COM interfaces afresh on each call;
 * nothing is cached, so a result reflects the connections at that moment. Small queries for pins,
 * direction, peer and owner turn a null argument or a failed call into an empty result, which lets
 * them be nested without checks in between. Matches combines them for the pin searches, and a
 * breadth-first walk chains them to follow connections.
 */
#include "media/graph/pin_queries.h"

#include <algorithm>
#include <deque>

#include "media/base/property_set.h"
#include "media/filter_base/media_type.h"

namespace ombrix::media {
namespace {

bool Contains(const std::vector<ComPtr<IBaseFilter>>& filters, IBaseFilter* filter) {
  return std::any_of(filters.begin(), filters.end(), [filter](const auto& f) { return f.Get() == filter; });
}

bool ProposesMajorType(IPin* pin, const GUID& majorType) {
  ComPtr<IEnumMediaTypes> types;
  if (FAILED(pin->EnumMediaTypes(types.Put())) || !types) return false;
  AM_MEDIA_TYPE* type = nullptr;
  while (types->Next(1, &type, nullptr) == S_OK) {
    MediaTypeRecord record(type);
    if (record && record->majortype == majorType) return true;
  }
  return false;
}

// Every item an IEnumPins or IEnumFilters hands out, each held.
template <class Item, class Enumerator>
std::vector<ComPtr<Item>> Drain(Enumerator* enumerator) {
  std::vector<ComPtr<Item>> items;
  Item* item = nullptr;
  // The fetched count may be null only because one item is asked for at a time. S_FALSE at the
  // end, or a failure, stops the loop and keeps the items so far.
  while (enumerator->Next(1, &item, nullptr) == S_OK) {
    ComPtr<Item> held;
    // Next has already added the reference, so Attach takes it over; adding another would leak the
    // item.
    held.Attach(item);
    if (held) items.push_back(std::move(held));
  }
  return items;
}

// Breadth-first from `start` (already in `seen`), through pins of `direction`.
void WalkAlong(std::deque<ComPtr<IBaseFilter>> pending, PIN_DIRECTION direction,
               std::vector<ComPtr<IBaseFilter>>& seen) {
  while (!pending.empty()) {
    ComPtr<IBaseFilter> filter = std::move(pending.front());
    pending.pop_front();
    for (const ComPtr<IPin>& pin : PinsOf(filter.Get())) {
      if (DirectionOf(pin.Get()) != direction) continue;
      ComPtr<IBaseFilter> next = FilterOf(PeerOf(pin.Get()).Get());
      if (!next || Contains(seen, next.Get())) continue;
      // Marking a filter as seen when it is queued, not when it is visited, adds it once where
      // branches meet and ends the walk on a loop. With A feeding B and C, and both feeding D, a
      // downstream walk from A appends B, C, D.
      seen.push_back(next);
      pending.push_back(next);
    }
  }
}

}  // namespace

std::vector<ComPtr<IPin>> PinsOf(IBaseFilter* filter) {
  ComPtr<IEnumPins> enumerator;
  if (!filter || FAILED(filter->EnumPins(enumerator.Put())) || !enumerator) return {};
  return Drain<IPin>(enumerator.Get());
}

std::optional<PIN_DIRECTION> DirectionOf(IPin* pin) {
  PIN_DIRECTION direction;
  if (!pin || FAILED(pin->QueryDirection(&direction))) return std::nullopt;
  return direction;
}

ComPtr<IPin> PeerOf(IPin* pin) {
  ComPtr<IPin> peer;
  if (!pin || FAILED(pin->ConnectedTo(peer.Put()))) peer.Reset();
  return peer;
}

ComPtr<IBaseFilter> FilterOf(IPin* pin) {
  ComPtr<IBaseFilter> filter;
  PIN_INFO info{};
  // QueryPinInfo returns pFilter with a reference the caller must release; Attach gives that duty
  // to the ComPtr.
  if (pin && SUCCEEDED(pin->QueryPinInfo(&info))) filter.Attach(info.pFilter);
  return filter;
}

std::optional<GUID> CategoryOf(IPin* pin) {
  ComPtr<IKsPropertySet> properties;
  if (!pin || FAILED(pin->QueryInterface(IID_IKsPropertySet, properties.PutVoid())) || !properties)
    return std::nullopt;
  GUID category{};
  DWORD returned = 0;
  HRESULT hr = properties->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &category,
                               sizeof(category), &returned);
  if (FAILED(hr) || returned != sizeof(category)) return std::nullopt;
  return category;
}

bool CarriesMajorType(IPin* pin, const GUID& majorType) {
  AM_MEDIA_TYPE connected{};
  if (SUCCEEDED(pin->ConnectionMediaType(&connected))) {
    // The format block and pUnk belong to the caller whether or not the type matches, so they are
    // released before the comparison decides the result.
    FreeMediaType(connected);
    return connected.majortype == majorType;
  }
  return ProposesMajorType(pin, majorType);
}

bool Matches(IPin* pin, const PinCriteria& criteria) {
  if (DirectionOf(pin) != criteria.direction) return false;
  if (criteria.connection == Connection::kUnconnectedOnly && PeerOf(pin)) return false;
  // A pin that tells no category yields an empty optional, which never equals a requested GUID, so
  // it is rejected.
  if (criteria.category && CategoryOf(pin) != *criteria.category) return false;
  if (criteria.majorType && !CarriesMajorType(pin, *criteria.majorType)) return false;
  return true;
}

ComPtr<IPin> FindMatchingPin(IBaseFilter* filter, const PinCriteria& criteria, int index) {
  if (index < 0) return nullptr;
  for (ComPtr<IPin>& pin : PinsOf(filter)) {
    if (!Matches(pin.Get(), criteria)) continue;
    // Only matching pins count down: with index 1, the first match lowers it to 0 and the second
    // is returned.
    if (index-- == 0) return pin;
  }
  return nullptr;
}

std::vector<ComPtr<IPin>> FreePins(IBaseFilter* filter, PIN_DIRECTION direction) {
  std::vector<ComPtr<IPin>> free;
  for (ComPtr<IPin>& pin : PinsOf(filter))
    if (Matches(pin.Get(), {.direction = direction, .connection = Connection::kUnconnectedOnly}))
      free.push_back(std::move(pin));
  return free;
}

ComPtr<IPin> FreePin(IBaseFilter* filter, PIN_DIRECTION direction) {
  return FindMatchingPin(filter, {.direction = direction, .connection = Connection::kUnconnectedOnly});
}

bool IsOfClass(IBaseFilter* filter, REFCLSID clsid) {
  CLSID actual{};
  return filter && SUCCEEDED(filter->GetClassID(&actual)) && actual == clsid;
}

bool IsSourceFilter(IBaseFilter* filter) {
  auto pins = PinsOf(filter);
  // none_of is true for an empty list, so a filter whose pins cannot be listed also counts as a
  // source.
  return std::none_of(pins.begin(), pins.end(),
                      [](const ComPtr<IPin>& pin) { return DirectionOf(pin.Get()) == PINDIR_INPUT; });
}

std::vector<ComPtr<IBaseFilter>> FiltersOfGraph(IFilterGraph* graph) {
  ComPtr<IEnumFilters> enumerator;
  if (!graph || FAILED(graph->EnumFilters(enumerator.Put())) || !enumerator) return {};
  return Drain<IBaseFilter>(enumerator.Get());
}

std::vector<ComPtr<IBaseFilter>> FiltersAlong(IBaseFilter* filter, PIN_DIRECTION direction) {
  // The start filter goes in first so that a loop leading back cannot add it again; it is erased
  // after the walk.
  std::vector<ComPtr<IBaseFilter>> seen{ComPtr<IBaseFilter>(filter)};
  WalkAlong({ComPtr<IBaseFilter>(filter)}, direction, seen);
  seen.erase(seen.begin());
  return seen;
}

std::vector<ComPtr<IBaseFilter>> FiltersBeyond(IPin* pin, PIN_DIRECTION direction) {
  ComPtr<IBaseFilter> origin = FilterOf(pin);
  ComPtr<IBaseFilter> first = FilterOf(PeerOf(pin).Get());
  if (!first) return {};
  // The pin's own filter is marked as seen so that a loop cannot return it; only that entry is
  // erased, and the peer's filter stays as the nearest result.
  std::vector<ComPtr<IBaseFilter>> seen{origin, first};
  WalkAlong({first}, direction, seen);
  seen.erase(seen.begin());
  return seen;
}

}  // namespace ombrix::media
