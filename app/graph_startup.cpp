/*
 * Builds the capture graph, starts it and fills the shared globals from what the framework then
 * reports. Init is the only step whose failure ends the sequence; a later failure is at most
 * written to the debug output and the next step still runs. When the sequence runs again, a
 * capability count whose query fails keeps its earlier value.
 */
#include "app/graph_startup.h"

#include "app/app_globals.h"
#include "app/capture_format_sync.h"
#include "app/picture_layout.h"
#include "platform/kernel/debug_output.h"

namespace ombrix::app {
namespace {

void CountCapabilities() {
  int count = 0;
  int capsSize = 0;
  if (SUCCEEDED(g_CaptureFramework.GetNumberOfCapabilities(STREAM_CAPTURE, &count, &capsSize))) {
    g_NumofCaptureResolutions = static_cast<DWORD>(count);
    NKDbgPrintfW(u"WndProc : g_NumofCaptureResolutions = %lu\r\n", g_NumofCaptureResolutions);
  }
  if (SUCCEEDED(g_CaptureFramework.GetNumberOfCapabilities(STREAM_STILL, &count, &capsSize)))
    g_NumofStillResolutions = static_cast<DWORD>(count);
}

}  // namespace

RECT VideoWindowRect() { return RECT{0, g_CommandBarHeight, 0, 0}; }

void RunGraphStartupSequence(HWND owner) {
  const RECT videoRect = VideoWindowRect();
  const HRESULT initialized = g_CaptureFramework.Init(owner, &videoRect, g_ComponentFlags);
  // A graph that failed in a later step may still show a preview, fitted as any other.
  SizeWindowToFirstPicture(owner);
  // Needed even after the sizing step, which returns early for a window it has already sized.
  FitPictureToWindow(owner);
  if (FAILED(initialized)) {
    NKDbgPrintfW(u"Vantrel: Initializing the capture graph failed.");
    return;
  }
  // Set before RunGraph, so a graph that was built but did not start also counts as initialized.
  g_GraphInitialized = TRUE;
  if (FAILED(g_CaptureFramework.RunGraph())) NKDbgPrintfW(u"Vantrel: Starting the capture graph failed.");
  CountCapabilities();
  SyncCaptureFormatIndex();
  ReportStillFormat();
  if (FAILED(g_CaptureFramework.SetStillFileName(g_StillFilePattern)))
    NKDbgPrintfW(u"Vantrel: Failed to set the still image file name.");
  if (FAILED(g_CaptureFramework.SetVideoFileName(g_VideoFilePattern)))
    NKDbgPrintfW(u"Vantrel: Failed to set the video capture file name.");
}

}  // namespace ombrix::app
