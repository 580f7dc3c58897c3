// Setting up the NULL camera filter the way the application does, for the media tests and
// benchmarks that use the real camera: loading it from a property bag that names the device, and choosing
// the capture pin's size through IAMStreamConfig before the pin is connected.
// Stateless; the caller's thread (the filter may be used from any).
#pragma once

#include "media/base/filter.h"
#include "media/base/graph.h"

namespace ombrix::media::testing {

// IPersistPropertyBag::Load with a bag that answers only IPropertyBag and holds "VCapName" =
// `deviceName`. S_OK, or the query's or the load's failure.
HRESULT LoadCamera(IBaseFilter* camera, const char16_t* deviceName);

// Sets the capture pin's format to its capability of that size (the first one listed, 30 fps).
// S_OK; the builder's or the pin's failure; VFW_E_INVALIDMEDIATYPE when no capability has it.
HRESULT ChooseCaptureSize(ICaptureGraphBuilder2* builder, IBaseFilter* camera, int width, int height);

}  // namespace ombrix::media::testing
