// CCaptureFramework: moving the built graph between its filter states.
#include "capture/capture_framework.h"
#include "capture/debug_message.h"

namespace {
constexpr LONG kStateWaitMs = 10000;
}  // namespace

HRESULT CCaptureFramework::PauseGraph() {
  if (!m_pMediaControl) {
    DebugMessage(u"CCaptureFramework: Core components needed for PauseGraph unavailable.");
    return E_FAIL;
  }
  HRESULT hr = m_pMediaControl->Pause();
  if (FAILED(hr)) {
    DebugMessage(u"CCaptureFramework: Pausing the graph failed.");
    return hr;
  }
  OAFilterState state = State_Stopped;
  hr = m_pMediaControl->GetState(kStateWaitMs, &state);
  if (FAILED(hr)) {
    DebugMessage(u"CCaptureFramework: Retrieving the graph state failed.");
    return hr;
  }
  if (state != State_Paused) DebugMessage(u"CCaptureFramework: Failed to change the filter state.");
  return hr;
}

// While the graph is not ready (a half-built graph being torn down) failures are passed over
// silently and the remaining steps still run.
HRESULT CCaptureFramework::StopGraph() {
  if (!m_pMediaControl) {
    DebugMessage(u"CCaptureFramework: Core components needed for StopGraph unavailable.");
    return E_FAIL;
  }
  const bool report = m_bGraphReady != FALSE;

  HRESULT hr = m_pMediaControl->Stop();
  if (FAILED(hr) && report) {
    DebugMessage(u"CCaptureFramework: Stopping the graph failed.");
    return hr;
  }
  OAFilterState state = State_Stopped;
  hr = m_pMediaControl->GetState(kStateWaitMs, &state);
  if (FAILED(hr) && report) {
    DebugMessage(u"CCaptureFramework: Retrieving the graph state failed.");
    return hr;
  }
  if (report && state != State_Stopped) {
    DebugMessage(u"CCaptureFramework: Failed to change the filter state.");
    return hr;
  }

  if (m_pMux) {
    // No start and no stop time: the capture pins are left off.
    if (m_dwSimultaneousControl) {
      hr = m_pCaptureGraphBuilder->ControlStream(&PIN_CATEGORY_CAPTURE, nullptr, nullptr, nullptr, nullptr, 0, 0);
      if (FAILED(hr) && report) {
        DebugMessage(u"CCaptureFramework: Failed to initialize the capture stream state.");
        return hr;
      }
    } else {
      if (m_pVideoCapture) {
        hr = m_pCaptureGraphBuilder->ControlStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, m_pVideoCapture.Get(),
                                                   nullptr, nullptr, 0, 0);
        if (FAILED(hr) && report) {
          DebugMessage(u"CCaptureFramework: Failed to initialize the video capture stream state.");
          return hr;
        }
      }
      if (m_pAudioCapture) {
        hr = m_pCaptureGraphBuilder->ControlStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Audio, m_pAudioCapture.Get(),
                                                   nullptr, nullptr, 0, 0);
        if (FAILED(hr) && report) {
          DebugMessage(u"CCaptureFramework: Failed to initialize the audio capture stream state.");
          return hr;
        }
      }
    }
  }
  ResetBufferingStats();
  return hr;
}
