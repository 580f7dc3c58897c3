// CCaptureFramework: the capabilities and formats of the camera's pins and the audio pin, and the
// saved formats that the next Init applies.
#include "capture/capture_framework.h"
#include "capture/framework/framework_steps.h"
#include "media/base/result_codes.h"

using ombrix::capture::DebugLine;

namespace {

// Failure (and, for two pins, success) lines of the three forwarding operations, by stream type.
struct StreamMessages {
  const WCHAR* countFailed;
  const WCHAR* capsFailed;
  const WCHAR* formatFailed;
  const WCHAR* formatRead;  // null: nothing is written on success
};
// "succedd" stands as the program has always written it: scripts match these lines as they are.
constexpr StreamMessages kMessages[STREAM_TYPE_COUNT] = {
    {u"CCaptureFramework: Unable to retrieve the number of preview capabilities.",
     u"CCaptureFramework: Failed to get the preview stream caps.",
     u"CCaptureFramework: Failed to retrieve the preview format.",
     u"CCaptureFramework: succedd to retrieve the preview format."},
    {u"CCaptureFramework: Unable to retrieve the number of still capabilities.",
     u"CCaptureFramework: Failed to get the still stream caps.", u"CCaptureFramework: Failed to retrieve the still format.",
     u"CCaptureFramework: succedd to retrieve the still format."},
    {u"CCaptureFramework: Unable to retrieve the number of capture capabilities.",
     u"CCaptureFramework: Failed to get the capture stream caps.",
     u"CCaptureFramework: Failed to retrieve the capture format.", nullptr},
    {u"CCaptureFramework: Unable to retrieve the number of audio capabilities.",
     u"CCaptureFramework: Failed to get the audio stream caps.", u"CCaptureFramework: Failed to retrieve the audio format.",
     nullptr},
};

bool ValidStream(StreamType stream) {
  if (stream < STREAM_TYPE_COUNT) return true;
  DebugLine(u"CCaptureFramework: Invalid stream requested.");
  return false;
}

HRESULT ReportCall(HRESULT hr, const WCHAR* failure, const WCHAR* success = nullptr) {
  if (FAILED(hr)) {
    DebugLine(failure);
  } else if (success) {
    DebugLine(success);
  }
  return hr;
}

}  // namespace

ComPtr<IAMStreamConfig>& CCaptureFramework::StreamConfigOf(StreamType stream) {
  ComPtr<IAMStreamConfig>* configs[STREAM_TYPE_COUNT] = {&m_pPreviewStreamConfig, &m_pStillStreamConfig,
                                                         &m_pCaptureStreamConfig, &m_pAudioStreamConfig};
  return *configs[stream];
}

MediaTypePtr& CCaptureFramework::SavedFormatOf(StreamType stream) {
  MediaTypePtr* formats[STREAM_TYPE_COUNT] = {&m_pPreviewFormat, &m_pStillFormat, &m_pCaptureFormat, &m_pAudioFormat};
  return *formats[stream];
}

HRESULT CCaptureFramework::GetNumberOfCapabilities(StreamType stream, int* count, int* capsSize) {
  if (!ValidStream(stream)) return E_FAIL;
  const ComPtr<IAMStreamConfig>& config = StreamConfigOf(stream);
  if (!config) return VFW_E_NO_INTERFACE;
  return ReportCall(config->GetNumberOfCapabilities(count, capsSize), kMessages[stream].countFailed);
}

HRESULT CCaptureFramework::GetStreamCaps(StreamType stream, int index, AM_MEDIA_TYPE** mt, BYTE* caps) {
  if (!ValidStream(stream)) return E_FAIL;
  const ComPtr<IAMStreamConfig>& config = StreamConfigOf(stream);
  if (!config) return VFW_E_NO_INTERFACE;
  return ReportCall(config->GetStreamCaps(index, mt, caps), kMessages[stream].capsFailed);
}

HRESULT CCaptureFramework::GetFormat(StreamType stream, AM_MEDIA_TYPE** mt) {
  if (!ValidStream(stream)) return E_FAIL;
  const ComPtr<IAMStreamConfig>& config = StreamConfigOf(stream);
  if (!config) return VFW_E_NO_INTERFACE;
  return ReportCall(config->GetFormat(mt), kMessages[stream].formatFailed, kMessages[stream].formatRead);
}

HRESULT CCaptureFramework::SetFormat(StreamType stream, const AM_MEDIA_TYPE* mt) {
  if (!ValidStream(stream)) return E_FAIL;
  const ComPtr<IAMStreamConfig>& config = StreamConfigOf(stream);
  if (m_bGraphReady && !config) return VFW_E_NO_INTERFACE;

  MediaTypePtr& slot = SavedFormatOf(stream);
  MediaTypePtr previous = std::move(slot);
  HRESULT hr = S_OK;
  if (mt) {
    slot.reset(CreateMediaType(mt));
    if (!slot) {
      DebugLine(u"CCaptureFramework: Unable to grab a copy of the format to be set.");
      hr = E_FAIL;
    }
  }
  if (m_bGraphReady && SUCCEEDED(hr)) {
    hr = config->SetFormat(slot.get());
    if (FAILED(hr)) DebugLine(u"CCaptureFramework: Unable to set the new format.");
  }
  if (FAILED(hr)) slot = std::move(previous);  // the copy from before the call stays
  return hr;
}
