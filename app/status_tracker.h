// StatusTracker: turns what the framework reports and the shell's recording state, read at each
// status tick, into the status line's texts. It keeps what a tick may no longer see: how long the
// recording has run (paused time left out), the recording's file name after its stop moved the
// number on, the last still after the event record was cleared, and a lost camera for as long as
// the same graph stands.
//
// Main window's thread only; one per main window.
#pragma once

#include <string>

#include "capture/status_report.h"
#include "platform/win/types.h"

namespace ombrix::app {

// The shell's recording globals at one tick (app/recording_state.h).
struct ShellRecordingState {
  bool recording = false;
  bool paused = false;
  HRESULT failure = S_OK;  // why this recording's file failed; S_OK while it is whole
};

// One text per part of the status line, in the order the parts stand.
struct StatusLine {
  std::u16string camera;
  std::u16string format;
  std::u16string rate;
  std::u16string recording;
  std::u16string message;  // the most urgent of: a failed recording, a lost camera, no preview, the last still
};

class StatusTracker {
 public:
  // nowMs is the tick count (wraps); cardName the camera's model name, empty for none.
  StatusLine Update(const StatusReport& report, const ShellRecordingState& shell, DWORD nowMs,
                    std::string_view cardName);

 private:
  DWORD Elapsed(const ShellRecordingState& shell, DWORD nowMs);
  std::u16string Message(const StatusReport& report, const ShellRecordingState& shell) const;

  // The recording clock: time recorded before the running stretch, and when that stretch began.
  bool wasRecording_ = false;
  bool wasPaused_ = false;
  DWORD recordedBeforeMs_ = 0;
  DWORD stretchStartMs_ = 0;
  std::u16string recordingFile_;
  std::u16string stillText_;
  const void* graph_ = nullptr;
  bool cameraLost_ = false;
};

}  // namespace ombrix::app
