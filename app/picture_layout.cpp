#include "app/picture_layout.h"

#include "app/app_globals.h"
#include "app/picture_fit.h"
#include "app/resources/resource_ids.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"

namespace ombrix::app {
namespace {

// The status bar's height as it lies now; 0 while there is none or it is hidden.
int StatusBarHeight(HWND mainWindow) {
  HWND statusBar = GetDlgItem(mainWindow, IDC_STATUS_BAR);
  RECT r{};
  if (!statusBar || !IsWindowVisible(statusBar) || !GetWindowRect(statusBar, &r)) return 0;
  return r.bottom - r.top;
}

}  // namespace

void OnMainWindowSize(HWND mainWindow, WPARAM sizeKind, LPARAM clientSize) {
  for (HWND bar : {GetDlgItem(mainWindow, IDC_STATUS_BAR), g_hCommandBar}) {
    if (bar) SendMessageW(bar, WM_SIZE, sizeKind, clientSize);
  }
  FitPictureToWindow(mainWindow);
}

void SizeWindowToFirstPicture(HWND mainWindow) {
  static HWND sizedWindow = nullptr;  // handles are never reused: each main window is sized once
  if (sizedWindow == mainWindow) return;
  LONG sourceWidth = 0;
  LONG sourceHeight = 0;
  if (FAILED(g_CaptureFramework.GetVideoSourceSize(&sourceWidth, &sourceHeight))) return;
  sizedWindow = mainWindow;
  const SIZE client =
      ClientForPicture(sourceWidth, sourceHeight, g_CommandBarHeight, StatusBarHeight(mainWindow), kWidestFirstPicture);
  RECT window{};
  RECT current{};
  if (!GetWindowRect(mainWindow, &window) || !GetClientRect(mainWindow, &current)) return;
  const LONG frameWidth = (window.right - window.left) - current.right;
  const LONG frameHeight = (window.bottom - window.top) - current.bottom;
  if (client.cx == current.right && client.cy == current.bottom) return;
  SetWindowPos(mainWindow, nullptr, 0, 0, client.cx + frameWidth, client.cy + frameHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FitPictureToWindow(HWND mainWindow) {
  LONG sourceWidth = 0;
  LONG sourceHeight = 0;
  if (FAILED(g_CaptureFramework.GetVideoSourceSize(&sourceWidth, &sourceHeight))) return;
  RECT client{};
  if (!GetClientRect(mainWindow, &client)) return;
  const RECT area = VideoArea(client.right, client.bottom, g_CommandBarHeight, StatusBarHeight(mainWindow));
  // A window too small for any picture keeps an empty renderer window; the picture comes back
  // with the next size.
  g_CaptureFramework.PlaceVideoWindow(area, FittedPicture(area, sourceWidth, sourceHeight));
}

}  // namespace ombrix::app
