#include "app/status_tracker.h"

#include "app/status_text.h"

namespace ombrix::app {

DWORD StatusTracker::Elapsed(const ShellRecordingState& shell, DWORD nowMs) {
  const bool running = shell.recording && !shell.paused;
  const bool wasRunning = wasRecording_ && !wasPaused_;
  if (shell.recording && !wasRecording_) recordedBeforeMs_ = 0;  // a new recording
  if (wasRunning && !running) recordedBeforeMs_ += nowMs - stretchStartMs_;
  if (running && !wasRunning) stretchStartMs_ = nowMs;
  wasRecording_ = shell.recording;
  wasPaused_ = shell.paused;
  // Unsigned differences: the tick count may wrap during a recording.
  return running ? recordedBeforeMs_ + (nowMs - stretchStartMs_) : recordedBeforeMs_;
}

std::u16string StatusTracker::Message(const StatusReport& report, const ShellRecordingState& shell) const {
  if (FAILED(shell.failure)) return RecordingFailedText(shell.failure, recordingFile_);
  // A write error is known to the framework at once; the shell hears of it only at the stop.
  if (shell.recording && report.fileWriteFailed) return RecordingFailedText(report.fileWriteResult, recordingFile_);
  if (cameraLost_) return kCameraLostText;
  if (report.graph == GraphRunState::None || report.graph == GraphRunState::Stopped) return kNoPreviewText;
  return stillText_;
}

StatusLine StatusTracker::Update(const StatusReport& report, const ShellRecordingState& shell, DWORD nowMs,
                                 std::string_view cardName) {
  if (report.graphIdentity != graph_) {
    graph_ = report.graphIdentity;
    cameraLost_ = false;
  }
  cameraLost_ = cameraLost_ || report.cameraLost;
  if (!report.stillFile.empty()) stillText_ = StillText(report.stillWritten, report.stillFile);
  // The recording's own name; after its stop the current name is already the next file's.
  if (shell.recording) recordingFile_ = report.videoFile;

  const DWORD elapsed = Elapsed(shell, nowMs);
  const RecordingPhase phase = !shell.recording ? RecordingPhase::Idle
                               : shell.paused   ? RecordingPhase::Paused
                                                : RecordingPhase::Recording;
  StatusLine line;
  line.camera = CameraText(report.cameraName, cardName);
  line.format = FormatText(report.width, report.height, report.subtype, report.timePerFrame);
  if (report.hasRenderStats)
    line.rate = RateText(report.measuredRate, report.rendererDropped + report.bufferingDropped);
  line.recording = RecordingText(phase, elapsed, recordingFile_);
  line.message = Message(report, shell);
  return line;
}

}  // namespace ombrix::app
