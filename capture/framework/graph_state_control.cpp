// CCaptureFramework: moving the built graph between its filter states.
#include "capture/capture_framework.h"
#include "capture/debug_message.h"

#include <span>

namespace {

constexpr LONG kStateWaitMs = 10000;

enum class ReadFailure { Written, Silent };

// The graph's state into *state, waiting up to kStateWaitMs for a transition under way; GetState's
// result. A failure is written unless it is to pass silently.
HRESULT ReadGraphState(IMediaControl& control, OAFilterState* state, ReadFailure failure) {
  const HRESULT hr = control.GetState(kStateWaitMs, state);
  if (FAILED(hr) && failure == ReadFailure::Written)
    DebugMessage(u"CCaptureFramework: Retrieving the graph state failed.");
  return hr;
}

}  // namespace

HRESULT CCaptureFramework::RunGraph() {
  if (!m_pMediaControl) {
    DebugMessage(u"CCaptureFramework: Core components needed for RunGraph unavailable.");
    return E_FAIL;
  }
  OAFilterState before = State_Stopped;
  HRESULT hr = ReadGraphState(*m_pMediaControl, &before, ReadFailure::Written);
  if (FAILED(hr)) return hr;
  if (before != State_Running && FAILED(hr = m_pMediaControl->Run())) {
    DebugMessage(u"CCaptureFramework: Starting the graph failed.");
    return hr;
  }
  OAFilterState after = State_Stopped;
  if (FAILED(hr = ReadGraphState(*m_pMediaControl, &after, ReadFailure::Written))) return hr;
  if (after != State_Running) {
    DebugMessage(u"CCaptureFramework: Failed to change the filter state.");
    return hr;
  }
  // Each run from stopped may write a new file, so it gets the current name; a resumed or
  // running graph keeps the one it has.
  if (before == State_Stopped && FAILED(hr = ApplyVideoFileName())) {
    DebugMessage(u"CCaptureFramework: Failed to set the capture file name.");
    return hr;
  }
  return hr;
}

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
  if (FAILED(hr = ReadGraphState(*m_pMediaControl, &state, ReadFailure::Written))) return hr;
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
  hr = ReadGraphState(*m_pMediaControl, &state, report ? ReadFailure::Written : ReadFailure::Silent);
  if (FAILED(hr) && report) return hr;
  if (report && state != State_Stopped) {
    DebugMessage(u"CCaptureFramework: Failed to change the filter state.");
    return hr;
  }

  if (m_pMux) {
    hr = CloseCaptureStreams(report);
    if (FAILED(hr) && report) return hr;
  }
  ResetBufferingStats();
  return hr;
}

HRESULT CCaptureFramework::CloseCaptureStreams(bool report) {
  struct Stream {
    const GUID* type;
    IBaseFilter* filter;
    const WCHAR* failure;
  };
  // One call for the whole capture category, or one per capture filter.
  const Stream simultaneous[] = {
      {nullptr, nullptr, u"CCaptureFramework: Failed to initialize the capture stream state."}};
  const Stream perFilter[] = {
      {&MEDIATYPE_Video, m_pVideoCapture.Get(), u"CCaptureFramework: Failed to initialize the video capture stream state."},
      {&MEDIATYPE_Audio, m_pAudioCapture.Get(), u"CCaptureFramework: Failed to initialize the audio capture stream state."},
  };
  const std::span<const Stream> streams = m_dwSimultaneousControl ? std::span<const Stream>(simultaneous)
                                                                  : std::span<const Stream>(perFilter);
  HRESULT hr = S_OK;
  for (const Stream& s : streams) {
    if (!m_dwSimultaneousControl && !s.filter) continue;
    // No start and no stop time: the capture pins deliver nothing until a recording starts them.
    hr = m_pCaptureGraphBuilder->ControlStream(&PIN_CATEGORY_CAPTURE, s.type, s.filter, nullptr, nullptr, 0, 0);
    if (FAILED(hr) && report) {
      DebugMessage(u"%s", s.failure);
      return hr;
    }
  }
  return hr;
}
