/*
 * Ties each media class ID to the function that creates its objects and enters the pairs in the
 * COM class registry. One constant table feeds both functions here, so a class added to it is
 * registered without further changes. Registration has to run before code that creates these
 * classes by ID, such as the graph helpers that insert a smart tee or a buffering filter.
 */
#include "media/runtime/platform_classes.h"

#include "media/base/clock.h"
#include "media/base/graph.h"
#include "media/graph/capture_graph_builder.h"
#include "media/graph/filter_graph.h"
#include "media/graph/system_clock.h"
#include "media/base/builder_filters.h"
#include "media/base/camera.h"
#include "media/base/encoder.h"
#include "media/base/renderer.h"
#include "media/base/sinks.h"
#include "media/filters/asf_mux/asf_mux.h"
#include "media/filters/audio_capture/audio_capture_filter.h"
#include "media/filters/buffering/buffering_filter.h"
#include "media/filters/camera/video_capture_filter.h"
#include "media/filters/color_converter/color_converter_filter.h"
#include "media/filters/dmo_wrapper/dmo_wrapper_filter.h"
#include "media/filters/smart_tee/smart_tee_filter.h"
#include "media/filters/still_sink/still_image_sink.h"
#include "media/filters/video_renderer/video_renderer_filter.h"

namespace ombrix::media {

std::span<const PlatformClass> PlatformClasses() {
  // Static storage keeps the table alive after the return, since the span only points at it.
  static constexpr PlatformClass kClasses[] = {
      {&CLSID_FilterGraph, CreateFilterGraph},
      {&CLSID_CaptureGraphBuilder, CreateCaptureGraphBuilder},
      {&CLSID_SystemClock, CreateSystemClock},
      {&CLSID_VideoCapture, camera::CreateVideoCapture},
      {&CLSID_AudioRecord, audio::CreateAudioCapture},
      {&CLSID_Colour, CreateColorConverter},
      {&CLSID_SmartTee, CreateSmartTee},
      {&CLSID_BufferingFilter, CreateBufferingFilter},
      {&CLSID_DMOWrapperFilter, CreateDmoWrapperFilter},
      {&CLSID_IMGSinkFilter, still::CreateStillImageSink},
      {&CLSID_VideoRenderer, CreateVideoRenderer},
      {&CLSID_AsfMux, CreateAsfMux},
  };
  return kClasses;
}

HRESULT RegisterPlatformClasses() {
  for (const PlatformClass& platformClass : PlatformClasses()) {
    HRESULT hr = com::RegisterClassFactory(*platformClass.clsid, platformClass.create);
    // The first failure ends the loop and is returned; entries registered before it are not
    // withdrawn here, and those after it are not tried.
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

}  // namespace ombrix::media
