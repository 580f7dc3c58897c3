#include "media/runtime/platform_classes.h"

#include "media/base/clock.h"
#include "media/base/graph.h"
#include "media/graph/capture_graph_builder.h"
#include "media/graph/filter_graph.h"
#include "media/graph/system_clock.h"

namespace ombrix::media {

std::span<const PlatformClass> PlatformClasses() {
  static constexpr PlatformClass kClasses[] = {
      {&CLSID_FilterGraph, CreateFilterGraph},
      {&CLSID_CaptureGraphBuilder, CreateCaptureGraphBuilder},
      {&CLSID_SystemClock, CreateSystemClock},
  };
  return kClasses;
}

HRESULT RegisterPlatformClasses() {
  for (const PlatformClass& platformClass : PlatformClasses()) {
    HRESULT hr = com::RegisterClassFactory(*platformClass.clsid, platformClass.create);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

}  // namespace ombrix::media
