/*
 * Builds an ordered list of objects around a filter, then asks each for the interface until one
 * answers. The category alone chooses how the list is built. The list is complete and holds a
 * reference to each object before the first query, so candidates stay alive while they are asked.
 * An empty list ends in E_NOINTERFACE like one where nobody answers.
 */
#include "media/graph/interface_search.h"

#include <vector>

#include "media/graph/pin_queries.h"

namespace ombrix::media {
namespace {

using Candidates = std::vector<ComPtr<IUnknown>>;

void Append(Candidates& candidates, const std::vector<ComPtr<IBaseFilter>>& filters) {
  for (const ComPtr<IBaseFilter>& filter : filters) candidates.emplace_back(filter.Get());
}

// The type narrows only the pins; the filter itself and the filters downstream are candidates
// whatever they carry.
Candidates FilterPinsAndDownstream(IBaseFilter* filter, const GUID* type) {
  Candidates candidates{ComPtr<IUnknown>(filter)};
  for (const ComPtr<IPin>& pin : PinsOf(filter))
    if (!type || CarriesMajorType(pin.Get(), *type)) candidates.emplace_back(pin.Get());
  Append(candidates, FiltersAlong(filter, PINDIR_OUTPUT));
  return candidates;
}

Candidates PinAndDownstream(IBaseFilter* filter, const GUID& category, const GUID* type) {
  ComPtr<IPin> pin = FindMatchingPin(filter, {.direction = PINDIR_OUTPUT, .category = &category, .majorType = type});
  // Without such a pin nothing downstream is searched either, as there is no connection to start
  // from.
  if (!pin) return {};
  Candidates candidates{ComPtr<IUnknown>(pin.Get())};
  // Follows this pin's connection alone, so branches on the filter's other outputs are left out.
  Append(candidates, FiltersBeyond(pin.Get(), PINDIR_OUTPUT));
  return candidates;
}

Candidates CandidatesFor(const GUID* category, const GUID* type, IBaseFilter* filter) {
  Candidates candidates;
  if (!category) return FilterPinsAndDownstream(filter, type);
  if (*category == LOOK_DOWNSTREAM_ONLY) Append(candidates, FiltersAlong(filter, PINDIR_OUTPUT));
  else if (*category == LOOK_UPSTREAM_ONLY) Append(candidates, FiltersAlong(filter, PINDIR_INPUT));
  else return PinAndDownstream(filter, *category, type);
  return candidates;
}

}  // namespace

HRESULT FindInterfaceAround(const GUID* category, const GUID* type, IBaseFilter* filter, REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Tested after *out is cleared, so the caller finds null there in this case too.
  if (!filter) return E_POINTER;
  for (const ComPtr<IUnknown>& candidate : CandidatesFor(category, type, filter))
    if (SUCCEEDED(candidate->QueryInterface(riid, out)) && *out) return S_OK;
  *out = nullptr;
  return E_NOINTERFACE;
}

}  // namespace ombrix::media
