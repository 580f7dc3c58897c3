// CCaptureFramework: the status line's report. Read on the main window's thread while the graph
// streams: the pins, the renderer and the graph answer under their own locks, the buffering
// statistics are read under m_csBufferingStats, and the event record under the recorder's lock.
// Nothing here writes to the debug output, which tests read line by line.
#include "capture/status_report.h"

#include <iterator>

#include "capture/capture_framework.h"
#include "capture/file_name_pattern.h"
#include "capture/framework/framework_steps.h"
#include "capture/media_type_helpers.h"
#include "media/base/event_codes.h"

namespace {

constexpr EventMatchRule kStatusEvents[] = {
    {EC_CAP_FILE_COMPLETED, 0, 0, MATCH_CODE_EQUAL},
    {EC_CAP_FILE_WRITE_ERROR, 0, 0, MATCH_CODE_EQUAL},
    {EC_DEVICE_LOST, 0, 0, MATCH_CODE_EQUAL},
};

GraphRunState RunStateOf(IMediaControl* control) {
  OAFilterState state = State_Stopped;
  // A zero time-out never waits; a transition under way reports the state it goes to.
  if (!control || FAILED(control->GetState(0, &state))) return GraphRunState::Stopped;
  switch (state) {
    case State_Running:
      return GraphRunState::Running;
    case State_Paused:
      return GraphRunState::Paused;
    default:
      return GraphRunState::Stopped;
  }
}

void ReadFormat(IAMStreamConfig* config, StatusReport& report) {
  AM_MEDIA_TYPE* raw = nullptr;
  if (!config || FAILED(config->GetFormat(&raw))) return;
  const MediaTypePtr format(raw);
  const VIDEOINFOHEADER* video = VideoHeaderOf(format.get());
  if (!video) return;
  report.width = video->bmiHeader.biWidth;
  report.height = video->bmiHeader.biHeight < 0 ? -video->bmiHeader.biHeight : video->bmiHeader.biHeight;
  report.subtype = format->subtype;
  report.timePerFrame = video->AvgTimePerFrame;
}

void ReadRenderStats(const ComPtr<IBaseFilter>& renderer, StatusReport& report) {
  ComPtr<IQualProp> quality;
  if (!renderer || FAILED(ombrix::capture::QueryObject(renderer, IID_IQualProp, quality))) return;
  int rate = 0;
  int dropped = 0;
  if (FAILED(quality->get_AvgFrameRate(&rate)) || FAILED(quality->get_FramesDroppedInRenderer(&dropped))) return;
  report.hasRenderStats = true;
  report.measuredRate = static_cast<double>(rate) * kRenderRateUnit;
  report.rendererDropped = dropped;
}

}  // namespace

void CCaptureFramework::GetStatusReport(StatusReport* report) {
  if (!report) return;
  *report = StatusReport{};
  if (const WCHAR* name = m_CameraDeviceList.GetName(m_nSelectedCameraDevice)) report->cameraName = name;
  if (m_bGraphReady) {
    report->graph = RunStateOf(m_pMediaControl.Get());
    report->graphIdentity = m_pGraphBuilder.Get();
  }
  ReadFormat(m_pCaptureStreamConfig.Get(), *report);
  ReadRenderStats(m_pVideoRenderer, *report);

  // Expanded here, not through GetVideoFileName, which writes a line when the name cannot be made.
  WCHAR videoFile[FILE_PATTERN_CHARS];
  size_t length = 0;
  if (ExpandFileNamePattern(m_szVideoFilePattern, m_nVideoFileIndex, videoFile, FILE_PATTERN_CHARS, &length))
    report->videoFile.assign(videoFile, length);
  {
    ombrix::kernel::CriticalSectionLock lock(m_csBufferingStats);
    report->bufferingDropped = m_nVideoFramesDropped + m_nAudioFramesDropped;
    report->fileWriteFailed = m_bFileWriteError != FALSE;
  }
  if (report->fileWriteFailed) report->fileWriteResult = E_FAIL;  // the event's own result, below, when recorded

  // Record parameters stay valid until the record is cleared, which only this thread does.
  bool writeResultFound = false;
  for (const MediaEventRecord* e =
           m_EventRecorder.FindFirstEvent(static_cast<DWORD>(std::size(kStatusEvents)), kStatusEvents);
       e; e = m_EventRecorder.FindNextEvent()) {
    switch (e->lEventCode) {
      case EC_CAP_FILE_COMPLETED:
        report->stillWritten = e->lParam1 != 0;
        report->stillFile = e->lParam2 ? reinterpret_cast<const WCHAR*>(e->lParam2) : u"";
        break;
      case EC_CAP_FILE_WRITE_ERROR:
        if (report->fileWriteFailed && !writeResultFound) report->fileWriteResult = static_cast<HRESULT>(e->lParam2);
        writeResultFound = true;
        break;
      default:
        report->cameraLost = true;
        break;
    }
  }
}
