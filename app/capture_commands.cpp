/*
 * Carries out the still, start, pause and stop commands through g_CaptureFramework and keeps the
 * recording and paused flags. Start and resume both call StartVideoCapture, and pause and stop
 * both go through StopCaptureStreams. Only stop goes on to stop the graph, verify the file and run
 * the graph again.
 */
#include "app/capture_commands.h"

#include "app/capture_streams.h"
#include "app/recording_state.h"
#include "capture/capture_framework.h"
#include "capture/debug_message.h"
#include "platform/kernel/debug_output.h"
#include "platform/ui/dialog.h"

namespace ombrix::app {

void OnStillCapture(HWND) {
  if (FAILED(g_CaptureFramework.CaptureStillImage())) NKDbgPrintfW(u"Vantrel: Capturing a still image failed.");
}

void OnStartCapture(HWND hwnd) {
  g_SamplesProcessed = 0;
  g_FramesDropped = 0;
  if (g_VideoRecording) {
    MessageBoxW(hwnd, u"Already Video Recording", u"Ombrix", MB_OK | MB_ICONINFORMATION);
    return;
  }
  g_VideoRecording = TRUE;
  if (FAILED(g_CaptureFramework.StartVideoCapture())) NKDbgPrintfW(u"Vantrel: Starting the video capture failed.");
  g_CapturePaused = FALSE;
}

void OnPauseResume(HWND) {
  if (g_CapturePaused) {
    // Resuming goes on with the same recording, so the sample counters and g_VideoRecording are
    // left alone, unlike in OnStartCapture.
    if (FAILED(g_CaptureFramework.StartVideoCapture())) NKDbgPrintfW(u"Vantrel: Resuming the capture failed.");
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
