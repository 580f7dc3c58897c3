// CCaptureFramework: the video renderer's drawing mode, the frame-rate statistics shown by the
// "Actual Frame Rate" command, and where the renderer's window and picture go.
#include "capture/capture_framework.h"
#include "capture/framework/framework_steps.h"
#include "platform/kernel/debug_output.h"
#include "platform/ui/dialog.h"
#include "platform/win/format.h"

using ombrix::capture::DebugLine;
using ombrix::capture::QueryObject;

namespace {

// Room for the longest text: 26 fixed characters, two 32-bit numbers of up to 11 characters each
// and the terminator make 49.
constexpr size_t kStatsTextChars = 64;

}  // namespace

// A missing mode interface and a null pointer both give E_FAIL, while a failure of the renderer's
// own call is passed on unchanged.
HRESULT CCaptureFramework::GetVideoRenderMode(DWORD* mode) {
  if (!m_pVideoRendererMode) {
    DebugLine(u"CCaptureFramework: Core components required for GetVideoRenderMode unavailable.");
    return E_FAIL;
  }
  if (!mode) {
    DebugLine(u"CCaptureFramework: Invalid parameter.");
    return E_FAIL;
  }
  const HRESULT hr = m_pVideoRendererMode->GetMode(mode);
  if (FAILED(hr)) DebugLine(u"CCaptureFramework: Unable to retrieve the video renderer mode.");
  return hr;
}

// Toggles between overlay and window, starting from the mode the renderer reports, so two
// successful calls in a row restore the first mode.
HRESULT CCaptureFramework::SetVideoRenderMode() {
  DWORD current = 0;
  HRESULT hr = GetVideoRenderMode(&current);
  if (FAILED(hr)) return hr;

  // Window is also the choice for a reported mode that is neither of the two.
  DWORD next = VIDEO_RENDERER_MODE_WINDOW;
  if (current == VIDEO_RENDERER_MODE_OVERLAY) {
    DebugLine(u"CCaptureFramework: Using overlay, switching to Window.");
  } else if (current == VIDEO_RENDERER_MODE_WINDOW) {
    DebugLine(u"CCaptureFramework: Using window, switching to Overlay.");
    next = VIDEO_RENDERER_MODE_OVERLAY;
  }
  if (!m_pVideoRendererMode) {
    DebugLine(u"CCaptureFramework: Core components required for SetVideoRenderMode unavailable.");
    return E_FAIL;
  }
  if (FAILED(hr = m_pVideoRendererMode->SetMode(next))) {
    DebugLine(u"CCaptureFramework: Unable to set the video renderer mode.");
    return hr;
  }
  // A successful SetMode is not taken as proof: the mode is read again, and a different one gives
  // E_FAIL. Nothing is rolled back then.
  DWORD readBack = 0;
  if (FAILED(hr = GetVideoRenderMode(&readBack))) return hr;
  if (readBack != next) {
    DebugLine(u"CCaptureFramework: The mode set doesn't match the mode returned after setting.");
    return E_FAIL;
  }
  return hr;
}

// Sizes and the nominal rate come from m_pBasicVideo, the measured rate and drops from the
// renderer's IQualProp. Without IQualProp the call fails before the message box, yet *stats
// already holds the first group.
HRESULT CCaptureFramework::GetVideoRenderStats(RenderStats* stats) {
  if (!m_pBasicVideo) {
    DebugLine(u"GetVideoRenderStats:  VideoRendererBasicVideo is NULL");
    return E_FAIL;
  }
  *stats = RenderStats{};
  REFTIME timePerFrame = 0;
  struct Read {
    HRESULT hr;
    const WCHAR* failure;
  };
  // All five reads run while the array is being initialised, before any result is checked, so one
  // failure neither stops the others nor fails the call; it is only logged.
  const Read reads[] = {
      {m_pBasicVideo->get_AvgTimePerFrame(&timePerFrame), u"GetVideoRenderStats: get_AvgTimePerFrame failed."},
      {m_pBasicVideo->get_SourceWidth(&stats->lSourceWidth), u"GetVideoRenderStats: get_SourceWidth failed."},
      {m_pBasicVideo->get_SourceHeight(&stats->lSourceHeight), u"GetVideoRenderStats: get_SourceHeight failed."},
      {m_pBasicVideo->get_DestinationWidth(&stats->lDestinationWidth),
       u"GetVideoRenderStats: get_DestinationWidth failed."},
      {m_pBasicVideo->get_DestinationHeight(&stats->lDestinationHeight),
       u"GetVideoRenderStats: get_DestinationHeight failed."},
  };
  for (const Read& read : reads)
    if (FAILED(read.hr)) DebugLine(read.failure);
  // The time per frame is in seconds, so 0.04 gives 25 frames per second. The test avoids dividing
  // by zero when the read failed or the stream gives no time.
  if (timePerFrame != 0) stats->dNominalRate = 1.0 / timePerFrame;

  ComPtr<IQualProp> quality;
  const HRESULT hr = m_pVideoRenderer ? QueryObject(m_pVideoRenderer, IID_IQualProp, quality) : E_FAIL;
  if (FAILED(hr)) {
    DebugLine(u"GetVideoRenderStats: Querying for the IQualProp control failed.");
    return hr;
  }
  // A read that fails leaves its field 0.
  int dropped = 0;
  int rate = 0;
  if (SUCCEEDED(quality->get_FramesDroppedInRenderer(&dropped))) stats->lFramesDropped = dropped;
  // A reading of 2997 becomes 29.97.
  if (SUCCEEDED(quality->get_AvgFrameRate(&rate))) stats->dActualRate = static_cast<double>(rate) * kRenderRateUnit;

  // The cast cuts the fraction off, so 29.97 is shown as 29; the caller still gets the full value
  // in *stats.
  const int wholeRate = static_cast<int>(stats->dActualRate);
  NKDbgPrintfW(u"CCaptureFramework: statData->dActualRate %d \r\n", wholeRate);
  NKDbgPrintfW(u"CCaptureFramework: statData->lFramesDropped. %d \r\n", stats->lFramesDropped);
  WCHAR text[kStatsTextChars];
  Format(text, kStatsTextChars, u"Frame Rate %d Frame Dropped %d", wholeRate, stats->lFramesDropped);
  // The box is modal: the call returns only after the user closes it.
  MessageBoxW(m_hwndOwner, text, u"Ombrix", MB_OK | MB_ICONINFORMATION);
  return hr;
}

HRESULT CCaptureFramework::GetVideoSourceSize(LONG* width, LONG* height) {
  if (!width || !height) return E_POINTER;
  ComPtr<IBasicVideo> basicVideo;
  // Queried here: m_pBasicVideo is only kept by the intelligent-connect assembly.
  if (!m_pVideoRenderer || FAILED(QueryObject(m_pVideoRenderer, IID_IBasicVideo, basicVideo))) return E_FAIL;
  return basicVideo->GetVideoSize(width, height);
}

HRESULT CCaptureFramework::PlaceVideoWindow(const RECT& window, const RECT& picture) {
  ComPtr<IBasicVideo> basicVideo;
  // Both interfaces are obtained before anything moves, so a missing one leaves the window where
  // it was.
  if (!m_pVideoWindow || !m_pVideoRenderer || FAILED(QueryObject(m_pVideoRenderer, IID_IBasicVideo, basicVideo)))
    return E_FAIL;
  // The rectangles hold edges but the calls take sizes: left 10 and right 650 give a width of 640.
  HRESULT hr = m_pVideoWindow->SetWindowPosition(window.left, window.top, window.right - window.left,
                                                 window.bottom - window.top);
  if (FAILED(hr)) return hr;
  // Stored once the window has moved, even if placing the picture then fails, so it matches the
  // window's last accepted position.
  m_rcVideoWindow = window;
  return basicVideo->SetDestinationPosition(picture.left, picture.top, picture.right - picture.left,
                                            picture.bottom - picture.top);
}
