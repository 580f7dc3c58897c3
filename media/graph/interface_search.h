// FindInterface of the capture graph builder: where an interface is looked for.
//
// - null category: the filter, then its pins (of the type, when given), then the filters
//   downstream of it;
// - a pin category: that category's output pin of the filter (of the type), then the filters
//   downstream of that pin; never the filter itself or its other pins;
// - LOOK_DOWNSTREAM_ONLY / LOOK_UPSTREAM_ONLY: only the filters along the connections, nearest
//   first, not the filter itself.
//
// Free function; arguments are borrowed; any thread.
#pragma once

#include "media/base/filter.h"

namespace ombrix::media {

// *out receives a new reference. E_POINTER for a null out or filter (*out null when out is not);
// E_NOINTERFACE, with *out null, when nothing on the way answers riid.
HRESULT FindInterfaceAround(const GUID* category, const GUID* type, IBaseFilter* filter, REFIID riid, void** out);

}  // namespace ombrix::media
