// CCaptureFramework: Init, which builds a complete capture graph, and RenderGraph, which connects
// its streams, places the video window and starts the media event recorder.
#include "capture/capture_framework.h"
#include "capture/framework/framework_steps.h"
#include "media/base/event_codes.h"
#include "media/base/sinks.h"
#include "platform/com/apartment.h"
#include "platform/kernel/debug_output.h"
#include "platform/registry/scoped_registry_key.h"
#include "platform/win/wstring.h"

using ombrix::capture::DebugLine;
using ombrix::capture::ObtainedResult;
using ombrix::capture::ReportIfFailed;

namespace {

// The platform's renderer key: a display whose name begins with kRenderModePrefix draws better
// through the other path, so Init flips the renderer's mode for it.
constexpr WCHAR kRenderModeKey[] = u"CLSID\\{CDC2B6EC-87C0-489d-BE56-F522D8406C4B}";
constexpr WCHAR kRenderModeValue[] = u"FriendlyName";
constexpr WCHAR kRenderModePrefix[] = u"Korvid";
constexpr DWORD kRenderModeValueBytes = 128;

// The file name the multiplexer is created with; the numbered name replaces it before any run.
constexpr WCHAR kInitialOutputFile[] = u"test.asf";

// "Not the sample-processed event" or "not the buffer-full event": an event is kept when it
// satisfies either rule, so together they keep every event of the graph.
constexpr EventMatchRule kRecordingRules[] = {
    {EC_BUFFERING_SAMPLE_PROCESSED, 0, 0, MATCH_CODE_EQUAL | MATCH_NOT},
    {EC_BUFFERING_BUFFER_FULL, 0, 0, MATCH_CODE_EQUAL | MATCH_NOT},
};

bool StartsWith(const WCHAR* text, const WCHAR* prefix) {
  for (; *prefix; ++text, ++prefix)
    if (*text != *prefix) return false;
  return true;
}

}  // namespace

HRESULT CCaptureFramework::Init(HWND hwndOwner, const RECT* rect, ComponentFlags flags) {
  if (!rect) {
    DebugLine(u"CCaptureFramework: Invalid rectangle pointer given.");
    return E_FAIL;
  }
  m_dwComponentFlags = flags & COMPONENT_SELECTION_MASK;
  m_dwSimultaneousControl = flags & SIMULTANEOUS_CONTROL;
  m_hwndOwner = hwndOwner;
  m_rcVideoWindow = *rect;

  HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (SUCCEEDED(hr)) {
    m_bComInitialized = TRUE;
    hr = RunAssemblySteps();
    if (SUCCEEDED(hr)) m_bGraphReady = TRUE;
    if (m_bDumpGraph) DumpGraph();
  }
  CheckRenderMode();
  return hr;
}

HRESULT CCaptureFramework::RunAssemblySteps() {
  static constexpr HRESULT (CCaptureFramework::*kSteps[])() = {
      &CCaptureFramework::CreateFilters,     &CCaptureFramework::AddInterfaces, &CCaptureFramework::InitFilters,
      &CCaptureFramework::AddFilters,        &CCaptureFramework::FindStreamConfigs,
      &CCaptureFramework::InitFormats,       &CCaptureFramework::RenderGraph,  // virtual: the override runs
      &CCaptureFramework::InsertDiagnosticsFilters,
  };
  HRESULT hr = S_OK;
  for (auto step : kSteps) {
    hr = (this->*step)();
    if (FAILED(hr)) return hr;
  }
  return hr;
}

// Missing key, missing value or a value too long for the buffer: the mode stays as it is.
void CCaptureFramework::CheckRenderMode() {
  ScopedRegistryKey key;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, kRenderModeKey, 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return;
  // One character more than the value may fill, so a value stored without its terminator is
  // still read as a terminated text.
  WCHAR name[kRenderModeValueBytes / sizeof(WCHAR) + 1] = {};
  DWORD bytes = kRenderModeValueBytes;
  if (RegQueryValueExW(key.Get(), kRenderModeValue, nullptr, nullptr, reinterpret_cast<BYTE*>(name), &bytes) !=
      ERROR_SUCCESS)
    return;
  // No line end, so the next line follows on the same line: scripts match the text as it stands.
  NKDbgPrintfW(u"Find %s", name);
  if (StartsWith(name, kRenderModePrefix)) SetVideoRenderMode();
}

HRESULT CCaptureFramework::RenderGraph() {
  if (!m_pGraphBuilder) {
    DebugLine(u"CCaptureFramework: Core components needed for RenderGraph unavailable.");
    return E_FAIL;
  }
  HRESULT hr = ReportIfFailed(m_pCaptureGraphBuilder->SetFiltergraph(m_pGraphBuilder.Get()),
                              u"CCaptureFramework: Setting the filter graph failed.");
  if (FAILED(hr)) return hr;
  if (m_pVideoCapture && FAILED(hr = RenderPreview())) return hr;
  if ((m_dwComponentFlags & FILE_MUX) && FAILED(hr = RenderCaptureToMux())) return hr;
  if (m_pAudioCapture && FAILED(hr = RenderAudio())) return hr;
  // The output type is always ASF; without a multiplexer this fails, and so does the graph.
  if (FAILED(hr = ReportIfFailed(ConfigureASF(), u"CCaptureFramework: ASF configuration failed."))) return hr;
  if (FAILED(hr = CloseCaptureStreams(true))) return hr;

  HRESULT findPinResult = S_OK;
  if (m_pStillSink && m_pVideoCapture && FAILED(hr = RenderStill(&findPinResult))) return hr;
  if (m_pVideoWindow) PlaceVideoWindow(findPinResult);
  if (m_pVideoCapture && m_nVideoPinCount == 2 && (m_pCaptureFileSink || m_pVideoRenderer) &&
      FAILED(hr = FindSmartTee()))
    return hr;
  return StartEventRecorder();
}

HRESULT CCaptureFramework::RenderPreview() {
  if (m_pVideoRenderer) {
    const HRESULT hr = m_pCaptureGraphBuilder->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video,
                                                            m_pVideoCapture.Get(), nullptr, m_pVideoRenderer.Get());
    if (FAILED(hr)) DebugMessage(u"CCaptureFramework: Rendering the preview failed. 0x%x", static_cast<DWORD>(hr));
    return hr;
  }
  if (!(m_dwComponentFlags & INTELLICONNECT)) return S_OK;  // no preview at all
  // No renderer of our own: the builder picks one and adds it to the graph.
  const HRESULT hr = ReportIfFailed(m_pCaptureGraphBuilder->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video,
                                                                         m_pVideoCapture.Get(),
                                                                         m_pColorConverter.Get(), nullptr),
                                    u"CCaptureFramework: Rendering the preview failed.");
  if (FAILED(hr)) return hr;
  return FindIntelliConnectRenderer();
}

HRESULT CCaptureFramework::FindIntelliConnectRenderer() {
  static constexpr RendererQueryLines kAddedRendererLines = {
      u"CCaptureFramework: Retrieving the IVideoWindow from the filter graph failed.",
      u"CCaptureFramework: Retrieving the IAMVideoRendererMode from the filter graph failed.",
      u"CCaptureFramework: Retrieving the IBasicVideo from the filter graph failed.",
  };
  HRESULT hr = m_pGraphBuilder->FindFilterByName(u"Video Renderer", m_pVideoRenderer.Put());
  hr = ReportIfFailed(ObtainedResult(hr, m_pVideoRenderer.Get()),
                      u"CCaptureFramework: intelligent connect must have failed - the video renderer is missing.");
  if (FAILED(hr)) return hr;
  return QueryRendererInterfaces(kAddedRendererLines);
}

HRESULT CCaptureFramework::RenderCaptureToMux() {
  HRESULT hr = m_pCaptureGraphBuilder->SetOutputFileName(&m_guidOutputType, kInitialOutputFile, m_pMux.Put(),
                                                         m_pCaptureFileSink.Put());
  if (SUCCEEDED(hr) && (!m_pMux || !m_pCaptureFileSink)) hr = E_FAIL;
  if (FAILED(hr)) {
    DebugLine(u"CCaptureFramework: Setting the output file name failed (creating the mux and file sink).");
    return hr;
  }
  if (!m_pVideoCapture) return hr;
  hr = ReportIfFailed(m_pCaptureGraphBuilder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video,
                                                           m_pVideoCapture.Get(), m_pVideoEncoder.Get(), m_pMux.Get()),
                      u"CCaptureFramework: Rendering the video capture stream to the MUX failed.");
  if (FAILED(hr)) return hr;
  hr = m_pCaptureGraphBuilder->FindInterface(&LOOK_DOWNSTREAM_ONLY, nullptr, m_pVideoCapture.Get(),
                                             IID_IBufferingFilter, m_pVideoBuffering.PutVoid());
  return ReportIfFailed(ObtainedResult(hr, m_pVideoBuffering.Get()),
                        u"CCaptureFramework: Retrieving the video buffering interface failed.");
}

// Rendered whether or not a multiplexer exists.
HRESULT CCaptureFramework::RenderAudio() {
  HRESULT hr = ReportIfFailed(m_pCaptureGraphBuilder->RenderStream(nullptr, &MEDIATYPE_Audio, m_pAudioCapture.Get(),
                                                                   m_pAudioEncoder.Get(), m_pMux.Get()),
                              u"CCaptureFramework: Rendering the audio capture stream to the ASF writer failed.");
  if (FAILED(hr)) return hr;
  hr = m_pCaptureGraphBuilder->FindInterface(&LOOK_DOWNSTREAM_ONLY, nullptr, m_pAudioCapture.Get(),
                                             IID_IBufferingFilter, m_pAudioBuffering.PutVoid());
  return ReportIfFailed(ObtainedResult(hr, m_pAudioBuffering.Get()),
                        u"CCaptureFramework: Retrieving the audio buffering interface failed.");
}

// *findPinResult receives FindPin's result, which the video window step reports on.
HRESULT CCaptureFramework::RenderStill(HRESULT* findPinResult) {
  HRESULT hr = ReportIfFailed(m_pCaptureGraphBuilder->RenderStream(&PIN_CATEGORY_STILL, &MEDIATYPE_Video,
                                                                   m_pVideoCapture.Get(), nullptr, m_pStillSink.Get()),
                              u"CCaptureFramework: Rendering the still failed.");
  if (FAILED(hr)) return hr;
  hr = m_pCaptureGraphBuilder->FindPin(m_pVideoCapture.Get(), PINDIR_OUTPUT, &PIN_CATEGORY_STILL, &MEDIATYPE_Video,
                                       FALSE, 0, m_pStillPin.Put());
  *findPinResult = hr;
  if (FAILED(hr) && !m_pStillPin) {
    DebugLine(u"CCaptureFramework: Finding the still image pin failed.");
    return hr;
  }
  return S_OK;  // a failure that still gave a pin is good enough
}

// Puts the video window at x 0 below the command bar with the renderer's own size. Failures are
// reported and do not stop the graph.
void CCaptureFramework::PlaceVideoWindow(HRESULT findPinResult) {
  // "pallate" as the program has always written it: scripts match the line as it is.
  if (!m_pVideoCapture || FAILED(findPinResult)) DebugLine(u"CCaptureFramework: background pallate failed.");
  if (FAILED(m_pVideoWindow->get_Width(&m_lDefaultWidth)) || !m_pVideoCapture)
    DebugLine(u"CCaptureFramework: Getting the default width failed.");
  if (FAILED(m_pVideoWindow->get_Height(&m_lDefaultHeight)))
    DebugLine(u"CCaptureFramework: Getting the default height failed.");
  if (m_hwndOwner && FAILED(m_pVideoWindow->put_Owner(reinterpret_cast<OAHWND>(m_hwndOwner))))
    DebugLine(u"CCaptureFramework: Setting the owner window failed.");
  if (FAILED(m_pVideoWindow->SetWindowPosition(0, m_rcVideoWindow.top, m_lDefaultWidth, m_lDefaultHeight)))
    DebugLine(u"CCaptureFramework: Setting the window position failed.");
  LONG left = 0, top = 0, width = 0, height = 0;
  if (FAILED(m_pVideoWindow->GetWindowPosition(&left, &top, &width, &height))) {
    DebugLine(u"CCaptureFramework: Setting the window position failed.");
    return;
  }
  m_rcVideoWindow = RECT{left, top, left + width, top + height};
}

HRESULT CCaptureFramework::FindSmartTee() {
  const HRESULT hr = m_pGraphBuilder->FindFilterByName(u"SmartTee", m_pSmartTee.Put());
  return ReportIfFailed(ObtainedResult(hr, m_pSmartTee.Get()),
                        u"CCaptureFramework: Retrieving the smart tee filter interface failed.");
}

HRESULT CCaptureFramework::StartEventRecorder() {
  const HRESULT hr = ReportIfFailed(
      m_EventRecorder.Start(m_pMediaEvent.Get(), static_cast<DWORD>(std::size(kRecordingRules)), kRecordingRules),
      u"CCaptureFramework: Failed to initialize the media event sink.");
  if (FAILED(hr)) return hr;
  if (FAILED(m_EventRecorder.RegisterCallback(EventCallbackHandler, 0, nullptr, this)))
    DebugLine(u"CCaptureFramework: Failed to set the event callback handler.");
  return hr;
}
