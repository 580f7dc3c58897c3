/*
 * Turns the main window's messages into calls on the bars, the capture framework and the command
 * handlers. Creation makes both bars, stores the start-up settings and then builds the graph;
 * destruction takes down the status bar, the graph and the command bar in that order, then asks
 * the message loop to end. In between, commands are looked up in a table of handlers, while size
 * and timer messages go to the layout and status bar code. These parts share their state through
 * the g_ globals.
 */
#include "app/main_window.h"

#include <iterator>

#include "app/app_globals.h"
#include "app/camera_properties_dialog.h"
#include "app/capture_commands.h"
#include "app/capture_parameters_command.h"
#include "app/capture_pin_dialog.h"
#include "app/graph_startup.h"
#include "app/picture_layout.h"
#include "app/resources/resource_ids.h"
#include "app/status_bar.h"
#include "app/video_properties_dialog.h"
#include "platform/kernel/debug_output.h"
#include "platform/ui/command_bar.h"
#include "platform/ui/controls.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"
#include "platform/win/wstring.h"

namespace {

// Must run before the graph is built: g_CommandBarHeight, measured here, sets the top of the video
// area.
void CreateCommandBar(HWND hwnd) {
  g_hCommandBar = CommandBar_Create(g_hInstance, hwnd, IDC_COMMAND_BAR);
  CommandBar_InsertMenubar(g_hCommandBar, g_hInstance, IDR_MAIN_MENU, 0);
  CommandBar_AddAdornments(g_hCommandBar, 0, 0);
  InitCommonControls();
  g_CommandBarHeight = CommandBar_Height(g_hCommandBar);
}

LRESULT OnCreate(HWND hwnd) {
  CreateCommandBar(hwnd);
  ombrix::app::CreateStatusBar(hwnd);

  WCHAR** names = nullptr;
  LONG count = 0;
  if (FAILED(g_CaptureFramework.GetDriverList(&names, &count)))
    NKDbgPrintfW(u"Vantrel: Retrieving the driver list failed.");
  // Camera 0 is always the start-up camera, whatever discovery chose.
  g_CaptureFramework.SelectCameraDevice(0);

  // The flags and both patterns have to be in place before the start-up sequence, which passes the
  // flags to Init and the patterns to the framework.
  g_ComponentFlags = DEFAULT_COMPONENT_FLAGS;
  WcsCopy(g_StillFilePattern, FILE_PATTERN_CHARS, DEFAULT_STILL_FILE_PATTERN);
  WcsCopy(g_VideoFilePattern, FILE_PATTERN_CHARS, DEFAULT_VIDEO_FILE_PATTERN);

  // g_hMainWindow is set only when CreateWindowEx returns: the owner is the window at hand.
  if (!g_GraphInitialized) ombrix::app::RunGraphStartupSequence(hwnd);
  return 0;  // the window is created whatever happened above
}

void OnExit(HWND hwnd) { DestroyWindow(hwnd); }
void OnCtrlA(HWND) {}

// The framework shows the statistics in a box of its own; the record is not read here.
void OnActualFrameRate(HWND) {
  RenderStats stats{};
  g_CaptureFramework.GetVideoRenderStats(&stats);
}

struct CommandEntry {
  WORD command;
  void (*handler)(HWND hwnd);
};

constexpr CommandEntry kCommands[] = {
    {IDM_EXIT, OnExit},
    {IDM_CTRL_A, OnCtrlA},
    {IDM_ACTUAL_FRAME_RATE, OnActualFrameRate},
    {IDM_STILL_CAPTURE, ombrix::app::OnStillCapture},
    {IDM_START_CAPTURE, ombrix::app::OnStartCapture},
    {IDM_PAUSE_RESUME, ombrix::app::OnPauseResume},
    {IDM_STOP_CAPTURE, ombrix::app::OnStopCapture},
    {IDM_CAPTURE_PARAMETERS, ombrix::app::OnCaptureParameters},
    {IDM_VIDEO_CAPTURE_PIN, ombrix::app::OpenCapturePinDialog},
    {IDM_VIDEO_PROPERTY, ombrix::app::OpenVideoPropertiesDialog},
    {IDM_CAMERA_PROPERTY, ombrix::app::OpenCameraPropertiesDialog},
};

// Only the low word, the command, is compared; the notification code in the high word is ignored.
// For IDM_EXIT, DestroyWindow delivers WM_DESTROY before it returns, so OnDestroy has already
// finished when the loop breaks.
LRESULT OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  const WORD command = LOWORD(wParam);
  for (const CommandEntry& entry : kCommands) {
    if (entry.command == command) {
      entry.handler(hwnd);
      break;
    }
  }
  // Every command, handled or not, goes on to the default procedure.
  return DefWindowProcW(hwnd, WM_COMMAND, wParam, lParam);
}

// Nothing is drawn here; the BeginPaint and EndPaint pair only validates the update region.
LRESULT OnPaint(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  PAINTSTRUCT ps;
  BeginPaint(hwnd, &ps);
  EndPaint(hwnd, &ps);
  return DefWindowProcW(hwnd, WM_PAINT, wParam, lParam);
}

// The window handle still exists during WM_DESTROY, so the graph is cleaned up before its owner
// window is gone. A failed Cleanup is only written, and the quit message is still posted.
LRESULT OnDestroy(HWND hwnd) {
  ombrix::app::DestroyStatusBar(hwnd);
  if (FAILED(g_CaptureFramework.Cleanup()))
    NKDbgPrintfW(u"Vantrel: Failed to clean up the previously running capture graph.");
  CommandBar_Destroy(g_hCommandBar);
  PostQuitMessage(0);
  return 0;
}

}  // namespace

LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate(hwnd);
    case WM_COMMAND:
      return OnCommand(hwnd, wParam, lParam);
    case WM_PAINT:
      return OnPaint(hwnd, wParam, lParam);
    // Can arrive while OnCreate is still running, because sizing the window to the first picture
    // calls SetWindowPos; the layout code therefore gets hwnd rather than g_hMainWindow.
    case WM_SIZE:
      ombrix::app::OnMainWindowSize(hwnd, wParam, lParam);
      return 0;
    case WM_TIMER:
      if (ombrix::app::OnStatusTimer(hwnd, wParam)) return 0;
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_DESTROY:
      return OnDestroy(hwnd);
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}
