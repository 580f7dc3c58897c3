// CCaptureFramework: the buffering statistics, all under m_csBufferingStats: zeroed at each stop
// and Cleanup, kept up to date by the media event recorder's worker thread for every event of the
// graph, and read as the result of a recording's start.
#include <optional>
#include <string>

#include "capture/capture_framework.h"
#include "capture/capture_results.h"
#include "capture/framework/framework_steps.h"
#include "media/base/event_codes.h"
#include "platform/kernel/system_error.h"

namespace {

// The buffering filter's media-type values in param1.
constexpr LONG_PTR kVideoSamples = 1;
constexpr LONG_PTR kAudioSamples = 0;  // of a sample-processed event
constexpr LONG_PTR kAudioDrops = 2;    // of a buffer-full event

// Progress lines appear once per this many events of one kind.
constexpr LONG kProcessedLineEvery = 10;
constexpr LONG kDroppedLineEvery = 20;

// Adds one with 32-bit wrap-around (a counter past the largest value goes negative instead of
// overflowing) and tells whether the new value is a positive multiple of `every`.
bool CountAndCheck(LONG& counter, LONG every) {
  counter = static_cast<LONG>(static_cast<ULONG>(counter) + 1u);
  return counter > 0 && counter % every == 0;
}

}  // namespace

void CCaptureFramework::ResetBufferingStats() {
  ombrix::kernel::CriticalSectionLock lock(m_csBufferingStats);
  m_nVideoSamplesProcessed = 0;
  m_nAudioSamplesProcessed = 0;
  m_bFileWriteError = FALSE;
  m_nVideoFramesDropped = 0;
  m_nAudioFramesDropped = 0;
  m_bDownstreamError = FALSE;
}

// The statistics count from the last StopGraph; the graph records on in every case.
HRESULT CCaptureFramework::BufferingFailureOr(HRESULT hr) {
  ombrix::kernel::CriticalSectionLock lock(m_csBufferingStats);
  if (m_bFileWriteError) return CAPTURE_E_FILE_WRITE;
  if (m_bDownstreamError) return CAPTURE_E_DOWNSTREAM;
  if (m_nVideoFramesDropped > 0 || m_nAudioFramesDropped > 0) return CAPTURE_E_FRAMES_DROPPED;
  return hr;
}

// The line to write is chosen under the lock and written after it is released.
void CCaptureFramework::EventCallbackHandler(LONG lEventCode, LONG_PTR lParam1, LONG_PTR lParam2, void* pUserData) {
  auto* framework = static_cast<CCaptureFramework*>(pUserData);
  const WCHAR* line = nullptr;
  std::optional<std::u16string> failedFile;  // set for the first write error since the graph last stopped
  {
    ombrix::kernel::CriticalSectionLock lock(framework->m_csBufferingStats);
    switch (lEventCode) {
      case EC_BUFFERING_SAMPLE_PROCESSED:
        if (lParam1 == kVideoSamples) {
          if (CountAndCheck(framework->m_nVideoSamplesProcessed, kProcessedLineEvery)) line = u"Processing video frames";
        } else if (lParam1 == kAudioSamples) {
          if (CountAndCheck(framework->m_nAudioSamplesProcessed, kProcessedLineEvery)) line = u"Processing audio frames";
        } else {
          line = u"Unknown buffer type.";
        }
        break;
      case EC_BUFFERING_BUFFER_FULL:
        if (lParam1 == kVideoSamples) {
          if (CountAndCheck(framework->m_nVideoFramesDropped, kDroppedLineEvery)) line = u"Dropping video frames";
        } else if (lParam1 == kAudioDrops) {
          if (CountAndCheck(framework->m_nAudioFramesDropped, kDroppedLineEvery)) line = u"Dropping audio frames";
        } else {
          line = u"Unknown frame type";
        }
        break;
      case EC_CAP_FILE_WRITE_ERROR:
        // Said at once: the recording goes on without its file, and only Stop would tell. The
        // name is known once the framework created the file.
        if (!framework->m_bFileWriteError && framework->m_szRecordingFile[0]) failedFile = framework->m_szRecordingFile;
        framework->m_bFileWriteError = TRUE;
        break;
      case EC_BUFFERING_DOWNSTREAM_ERROR:
        framework->m_bDownstreamError = TRUE;
        break;
      default:
        break;
    }
  }
  if (line) ombrix::capture::DebugLine(line);
  if (failedFile) {
    const std::u16string reason = ombrix::kernel::ErrorText(static_cast<HRESULT>(lParam2));
    DebugMessage(u"CCaptureFramework: Writing the video file %s failed: %s.", failedFile->c_str(), reason.c_str());
  }
}
