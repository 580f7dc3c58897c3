#include "app/capture_streams.h"

#include "app/app_globals.h"
#include "app/recording_state.h"
#include "capture/capture_framework.h"
#include "capture/debug_message.h"
#include "media/base/event_codes.h"
#include "media/base/graph.h"
#include "media/base/media_types.h"
#include "media/base/seeking.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/debug_output.h"

namespace ombrix::app {
namespace {

// Each read may wait this long for the next event: a stop is confirmed once the multiplexer has
// the stream's last sample.
constexpr DWORD kStreamStopWaitMs = 60000;
constexpr LONG kDroppedLineEvery = 20;

bool Has(ComponentFlags component) { return (g_ComponentFlags & component) != 0; }

// The framework's filter of one component; a success without a filter counts as a failure.
HRESULT ComponentFilter(ComponentFlags component, ComPtr<IBaseFilter>& filter) {
  const HRESULT hr = g_CaptureFramework.GetComponentFilter(filter.Put(), component);
  return SUCCEEDED(hr) && !filter ? E_FAIL : hr;
}

HRESULT ReadCurrentPosition(const ComPtr<IGraphBuilder>& graph, REFERENCE_TIME* position) {
  ComPtr<IMediaSeeking> seeking;
  HRESULT hr = graph->QueryInterface(IID_IMediaSeeking, seeking.PutVoid());
  if (SUCCEEDED(hr) && !seeking) hr = E_FAIL;
  if (FAILED(hr)) {
    DebugMessage(u"%s", u"CCaptureFramework: Retrieving the MediaSeeking interface failed.");
    return hr;
  }
  hr = seeking->GetCurrentPosition(position);
  if (FAILED(hr)) NKDbgPrintfW(u"Vantrel: Failed to retrieve the current position.");
  return hr;
}

// No start and no stop holds the camera's preview still; a cancelled stop lets it flow again.
HRESULT ControlPreview(ICaptureGraphBuilder2* builder, IBaseFilter* camera, REFERENCE_TIME* stop) {
  // Both cookies are 0 because no confirmation is awaited for the preview.
  return builder->ControlStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, camera, nullptr, stop, 0, 0);
}

// Keeps the stream flowing up to stopTime, then stops it.
HRESULT StopCaptureStreamAt(ICaptureGraphBuilder2* builder, const GUID* type, IBaseFilter* filter,
                            REFERENCE_TIME stopTime, StopRequestCookies cookies) {
  REFERENCE_TIME start = 0;
  return builder->ControlStream(&PIN_CATEGORY_CAPTURE, type, filter, &start, &stopTime, cookies.start, cookies.stop);
}

// The events of a recording: the buffering filter's progress and failures, and the file's.
void CountRecordingEvent(LONG code, LONG_PTR param2) {
  switch (code) {
    case EC_BUFFERING_SAMPLE_PROCESSED:
      // Samples after a failed write never reach the file.
      if (SUCCEEDED(g_RecordingFailure)) ++g_SamplesProcessed;
      break;
    case EC_CAP_FILE_WRITE_ERROR:
      if (SUCCEEDED(g_RecordingFailure)) g_RecordingFailure = static_cast<HRESULT>(param2);
      break;
    case EC_BUFFERING_BUFFER_FULL:
      if (++g_FramesDropped % kDroppedLineEvery == 0) DebugMessage(u"Frames dropped");
      break;
    case EC_BUFFERING_DOWNSTREAM_ERROR:
      DebugMessage(u"Buffering filter failed to deliver data downstream.");
      break;
    default:
      break;
  }
}

}  // namespace

HRESULT StopCaptureStreams() {
  ComPtr<ICaptureGraphBuilder2> builder;
  HRESULT hr = g_CaptureFramework.GetGraphInterface(builder.PutVoid(), IID_ICaptureGraphBuilder2);
  if (FAILED(hr) || !builder) {
    NKDbgPrintfW(u"Vantrel: Failed to retrieve the capture graph builder.");
    return S_OK;
  }
  ComPtr<IGraphBuilder> graph;
  hr = g_CaptureFramework.GetGraphInterface(graph.PutVoid(), IID_IGraphBuilder);
  if (FAILED(hr) || !graph) {
    NKDbgPrintfW(u"Vantrel: Failed to retrieve the graph builder.");
    return S_OK;
  }
  REFERENCE_TIME position = 0;
  if (FAILED(hr = ReadCurrentPosition(graph, &position))) return hr;

  ComPtr<IBaseFilter> camera;
  if (Has(VIDEO_CAPTURE_FILTER)) {
    if (FAILED(ComponentFilter(VIDEO_CAPTURE_FILTER, camera))) {
      NKDbgPrintfW(u"Vantrel: Unable to retrieve the video capture filter.");
      return hr;
    }
    // The preview holds its last picture while the stop is awaited.
    if (FAILED(ControlPreview(builder.Get(), camera.Get(), nullptr)))
      NKDbgPrintfW(u"Vantrel: Failed to pause the preview stream.");
    hr = StopCaptureStreamAt(builder.Get(), &MEDIATYPE_Video, camera.Get(), position, kVideoStopRequestCookies);
    if (FAILED(hr)) {
      NKDbgPrintfW(u"Vantrel: Failed to stop the video stream.");
      return hr;
    }
  }
  if (Has(AUDIO_CAPTURE_FILTER)) {
    ComPtr<IBaseFilter> audio;
    if (FAILED(ComponentFilter(AUDIO_CAPTURE_FILTER, audio))) return hr;
    hr = StopCaptureStreamAt(builder.Get(), &MEDIATYPE_Audio, audio.Get(), position, kAudioStopRequestCookies);
    if (FAILED(hr)) {
      NKDbgPrintfW(u"Vantrel: Failed to stop the audio stream.");
      return hr;
    }
  }
  NKDbgPrintfW(u"stopstreaming\r\n\n\n");

  if (FAILED(WaitForStreamStops(Has(VIDEO_CAPTURE_FILTER), kVideoStopRequestCookies.stop, Has(AUDIO_CAPTURE_FILTER),
                                kAudioStopRequestCookies.stop))) {
    NKDbgPrintfW(u"Vantrel: Failed to process events.");
    return hr;
  }
  // A failed file is no success: the count is what it holds, and the failure is returned.
  if (FAILED(g_RecordingFailure))
    DebugMessage(u"%d frames written before the recording failed", g_SamplesProcessed);
  else
    DebugMessage(u"%d frames processed", g_SamplesProcessed);

  if (Has(VIDEO_CAPTURE_FILTER)) {
    REFERENCE_TIME never = MAXLONGLONG;
    hr = ControlPreview(builder.Get(), camera.Get(), &never);
    if (FAILED(hr)) NKDbgPrintfW(u"Vantrel: Failed to restart the preview stream.");
  }
  return SUCCEEDED(hr) && FAILED(g_RecordingFailure) ? g_RecordingFailure : hr;
}

HRESULT WaitForStreamStops(BOOL videoPresent, WORD videoCookie, BOOL audioPresent, WORD audioCookie) {
  bool videoDone = !videoPresent;
  bool audioDone = !audioPresent;
  do {
    LONG code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    if (FAILED(g_CaptureFramework.ReadNextEvent(&code, &param1, &param2, kStreamStopWaitMs))) return E_FAIL;
    CountRecordingEvent(code, param2);
    if (code != EC_STREAM_CONTROL_STOPPED) continue;
    if (param2 == videoCookie) {
      videoDone = true;
    } else if (param2 == audioCookie) {
      audioDone = true;
    }
  } while (!videoDone || !audioDone);
  return S_OK;
}

}  // namespace ombrix::app
