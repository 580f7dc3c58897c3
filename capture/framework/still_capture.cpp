// CCaptureFramework: one still image through the camera's still pin, confirmed by the still image
// sink's file-completed event.
#include "capture/capture_framework.h"
#include "capture/framework/framework_steps.h"
#include "media/base/event_codes.h"

using ombrix::capture::DebugLine;

namespace {

constexpr DWORD kFileCompletedWaitMs = 10000;
constexpr EventMatchRule kFileCompleted{EC_CAP_FILE_COMPLETED, 0, 0, MATCH_CODE_EQUAL};

HRESULT TriggerStillPin(IAMVideoControl* control, IPin* stillPin) {
  if (!stillPin) {
    DebugLine(u"No still image pin available to trigger");
    return E_FAIL;
  }
  const HRESULT hr = control->SetMode(stillPin, VideoControlFlag_Trigger);
  if (FAILED(hr)) DebugLine(u"CCaptureFramework: triggering the still image failed.");
  return hr;
}

}  // namespace

HRESULT CCaptureFramework::CaptureStillImage() {
  if (!m_pVideoControl) {
    DebugLine(u"CCaptureFramework: Core components needed for CaptureStillImage unavailable.");
    return E_FAIL;
  }
  // Only events after the trigger may confirm it.
  if (FAILED(m_EventRecorder.ClearEvents()))
    DebugLine(u"CCaptureFramework: Failed to cleanout media events before still trigger.");

  const HRESULT trigger = TriggerStillPin(m_pVideoControl.Get(), m_pStillPin.Get());
  if (FAILED(trigger)) {
    DebugLine(u"CCaptureFramework: Failed to trigger the still image capture.");
    return trigger;
  }
  const HRESULT hr = m_EventRecorder.WaitForEvent(kFileCompleted, kFileCompletedWaitMs);
  if (FAILED(hr)) {
    DebugLine(u"CCaptureFramework: Failed to retrieve the event indicating the capture completed.");
    ReportMissingControlEvent(EC_CAP_FILE_COMPLETED);
    return hr;
  }
  return StillWriteResult();
}

// Any file-completed event ends the wait, but one that reports a failed write is no still.
HRESULT CCaptureFramework::StillWriteResult() {
  const MediaEventRecord* completed = m_EventRecorder.FindFirstEvent(1, &kFileCompleted);
  if (completed && completed->lParam1 == 0) {
    DebugLine(u"CCaptureFramework: The still image sink failed to write the still image.");
    return E_FAIL;
  }
  return S_OK;
}
