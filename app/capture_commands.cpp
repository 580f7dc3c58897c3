#include "app/capture_commands.h"

#include "app/capture_streams.h"
#include "app/recording_state.h"
#include "capture/capture_framework.h"
#include "capture/capture_results.h"
#include "capture/debug_message.h"
#include "platform/kernel/debug_output.h"
#include "platform/ui/dialog.h"

namespace ombrix::app {

void OnStillCapture(HWND) {
  if (FAILED(g_CaptureFramework.CaptureStillImage())) NKDbgPrintfW(u"Vantrel: Capturing a still image failed.");
}

namespace {

// A start whose streams flow but whose buffering lost frames still records into a whole file;
// any other failure means the file is missing or cut.
void NoteStartFailure(HRESULT hr) {
  if (FAILED(hr) && hr != CAPTURE_E_FRAMES_DROPPED && hr != CAPTURE_E_DOWNSTREAM && SUCCEEDED(g_RecordingFailure))
    g_RecordingFailure = hr;
}

}  // namespace

void OnStartCapture(HWND hwnd) {
  g_SamplesProcessed = 0;
  g_FramesDropped = 0;
  if (g_VideoRecording) {
    MessageBoxW(hwnd, u"Already Video Recording", u"Ombrix", MB_OK | MB_ICONINFORMATION);
    return;
  }
  g_RecordingFailure = S_OK;
  g_VideoRecording = TRUE;
  const HRESULT hr = g_CaptureFramework.StartVideoCapture();
  if (FAILED(hr)) NKDbgPrintfW(u"Vantrel: Starting the video capture failed.");
  NoteStartFailure(hr);
  g_CapturePaused = FALSE;
}

void OnPauseResume(HWND) {
  if (g_CapturePaused) {
    const HRESULT hr = g_CaptureFramework.StartVideoCapture();
    if (FAILED(hr)) NKDbgPrintfW(u"Vantrel: Resuming the capture failed.");
    NoteStartFailure(hr);
    g_CapturePaused = FALSE;
  } else {
    if (FAILED(StopCaptureStreams())) NKDbgPrintfW(u"Vantrel: pausing the capture failed.");
    g_CapturePaused = TRUE;
  }
}

// The graph runs again even when a step fails, so the preview and the next recording go on.
void OnStopCapture(HWND) {
  // The streams are stopped while the graph still runs, because their confirmations arrive as
  // graph events; StopGraph has to come after that wait.
  if (FAILED(StopCaptureStreams())) NKDbgPrintfW(u"Stopping the video capture failed.");
  if (FAILED(g_CaptureFramework.StopGraph())) DebugMessage(u"Failed to stop the capture graph after the capture.");
  DebugMessage(u"Verifying the video file.");
  if (FAILED(g_CaptureFramework.VerifyVideoFileCaptured(nullptr)))
    NKDbgPrintfW(u"The video file captured failed file conformance verification");
  g_VideoRecording = FALSE;
  // From stopped, the run hands the multiplexer the next file name.
  if (FAILED(g_CaptureFramework.RunGraph())) NKDbgPrintfW(u"Vantrel: Starting the capture graph failed.");
  g_CapturePaused = FALSE;
}

}  // namespace ombrix::app
