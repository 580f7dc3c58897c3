// CCaptureFramework: opening the capture streams of the running graph into the ASF file, and the
// bookkeeping that ends a recording.
#include <optional>
#include <span>

#include "capture/capture_framework.h"
#include "capture/framework/framework_steps.h"
#include "media/base/event_codes.h"

using ombrix::capture::DebugLine;

namespace {

constexpr DWORD kStreamStartedWaitMs = 10000;

// The cookies of the framework's requests that open the capture streams for a recording: the
// start cookie comes back in the stream's started event. The recording commands stop the streams
// with cookies of their own (5 to 8, app/capture_streams.h).
struct OpeningCookies {
  WORD start;
  WORD stop;
};
constexpr OpeningCookies kVideoOpeningCookies{1, 2};
constexpr OpeningCookies kAudioOpeningCookies{3, 4};

// A started event from the stream opened with that start cookie.
constexpr EventMatchRule StartedWith(WORD cookie) {
  return {EC_STREAM_CONTROL_STARTED, 0, cookie, MATCH_CODE_EQUAL | MATCH_PARAM2_EQUAL};
}

// One ControlStream call that opens capture streams: null type and filter open every capture
// stream of the graph.
struct StreamOpening {
  const GUID* type;
  IBaseFilter* filter;
  OpeningCookies cookies;
  const WCHAR* failure;
};

// What opening the capture streams takes, and the started events that confirm it.
struct CapturePlan {
  StreamOpening openings[2];
  size_t openingCount;
  EventMatchRule confirmations[2];
  DWORD confirmationCount;
};

constexpr const WCHAR* kVideoFailure = u"CCaptureFramework: Failed to start the video capture.";
constexpr const WCHAR* kAudioFailure = u"CCaptureFramework: Failed to start the audio capture.";

// None when there is no capture filter at all.
std::optional<CapturePlan> ChoosePlan(IBaseFilter* video, IBaseFilter* audio, bool simultaneous) {
  const StreamOpening videoOpening{&MEDIATYPE_Video, video, kVideoOpeningCookies, kVideoFailure};
  const StreamOpening audioOpening{&MEDIATYPE_Audio, audio, kAudioOpeningCookies, kAudioFailure};
  const EventMatchRule videoStarted = StartedWith(kVideoOpeningCookies.start);
  const EventMatchRule audioStarted = StartedWith(kAudioOpeningCookies.start);
  if (video && audio && simultaneous) {
    // One request for both streams: each of them sends its own started event with the one cookie.
    const StreamOpening all{nullptr, nullptr, kVideoOpeningCookies,
                            u"CCaptureFramework: Failed to start stream capture."};
    return CapturePlan{{all}, 1, {videoStarted, videoStarted}, 2};
  }
  if (video && audio) return CapturePlan{{audioOpening, videoOpening}, 2, {videoStarted, audioStarted}, 2};
  if (video) return CapturePlan{{videoOpening}, 1, {videoStarted}, 1};
  if (audio) return CapturePlan{{audioOpening}, 1, {audioStarted}, 1};
  return std::nullopt;
}

}  // namespace

HRESULT CCaptureFramework::StartVideoCapture() {
  const std::optional<CapturePlan> plan =
      ChoosePlan(m_pVideoCapture.Get(), m_pAudioCapture.Get(), m_dwSimultaneousControl != 0);
  if (!plan) return BufferingFailureOr(S_OK);
  // A graph whose building stopped half-way may hold capture filters without the builder.
  if (!m_pCaptureGraphBuilder) {
    DebugLine(u"CCaptureFramework: Core components needed for StartVideoCapture unavailable.");
    return E_FAIL;
  }

  // Cleared before the streams open, so a started event that comes before the wait still counts.
  if (FAILED(m_EventRecorder.ClearEvents())) DebugLine(u"CCaptureFramework: Failed to cleanout media events.");
  // Nothing is recorded into a file that could not be made.
  if (const HRESULT hr = CreateVideoFile(); FAILED(hr)) return hr;

  REFERENCE_TIME start = 0;  // at once
  REFERENCE_TIME stop = MAXLONGLONG;  // until the recording commands stop it
  for (const StreamOpening& opening : std::span(plan->openings, plan->openingCount)) {
    const HRESULT hr = m_pCaptureGraphBuilder->ControlStream(&PIN_CATEGORY_CAPTURE, opening.type, opening.filter,
                                                             &start, &stop, opening.cookies.start, opening.cookies.stop);
    if (FAILED(hr)) {
      DebugLine(opening.failure);
      RestartGraph();
      return hr;
    }
  }
  const HRESULT hr =
      m_EventRecorder.WaitForEvents(plan->confirmationCount, plan->confirmations, TRUE, kStreamStartedWaitMs);
  if (FAILED(hr)) {
    DebugLine(u"CCaptureFramework: Failed to retrieve the control stream event.");
    ReportMissingControlEvent(EC_STREAM_CONTROL_STARTED);
    RestartGraph();
    return hr;
  }
  return BufferingFailureOr(hr);
}

// Stop and run put the capture pins back under the closed stream control of a fresh run and zero
// the buffering statistics.
void CCaptureFramework::RestartGraph() {
  StopGraph();
  RunGraph();
}

// No verifier module is installed, so the recorded file itself is not checked.
HRESULT CCaptureFramework::VerifyVideoFileCaptured(LPCWSTR) {
  DebugLine(u"VerifyVideoFileCaptured");
  // The next run of the graph writes the next file, whatever became of this one.
  m_nVideoFileIndex = static_cast<SHORT>(m_nVideoFileIndex + 1);
  return S_FALSE;
}

HRESULT CCaptureFramework::ReadNextEvent(LONG* plEventCode, LONG_PTR* plParam1, LONG_PTR* plParam2,
                                         DWORD dwTimeout) {
  return m_EventRecorder.ReadNextEvent(plEventCode, plParam1, plParam2, dwTimeout);
}
