/*
 * Starts the program and runs it until WM_QUIT. WinMain has InitInstance register the window
 * class, list the cameras and create the window, and goes on to the accelerators and the message
 * loop only if that succeeds. The instance and window handles are left in globals for the other
 * code.
 */
#include "app/win_main.h"

#include "app/app_globals.h"
#include "app/main_window.h"
#include "app/resources/resource_ids.h"
#include "platform/kernel/debug_output.h"
#include "platform/ui/command_bar.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"

namespace ombrix::app {

BOOL RegisterMainWindowClass(HINSTANCE instance, LPCWSTR className) {
  WNDCLASSW wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = WndProc;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = 0;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCE(IDI_APP_ICON));
  // With no class cursor, Windows does not set a pointer shape by itself when the mouse moves over
  // the window.
  wc.hCursor = nullptr;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = className;
  return RegisterClassW(&wc) != 0;
}

BOOL InitInstance(HINSTANCE instance, int showCommand) {
  g_hInstance = instance;
  WCHAR title[APP_STRING_CHARS];
  WCHAR className[APP_STRING_CHARS];
  LoadStringW(instance, IDS_APP_TITLE, title, APP_STRING_CHARS);
  LoadStringW(instance, IDS_APP_CLASS, className, APP_STRING_CHARS);

  // Must come before CreateWindowExW, which finds the class by this name.
  if (!RegisterMainWindowClass(instance, className)) return FALSE;

  // Cameras are listed before any window exists; without one the program ends here.
  if (FAILED(g_CaptureFramework.InitCameraDriverList())) {
    NKDbgPrintfW(u"Vantrel: Initializing the camera driver list failed.");
    MessageBoxW(nullptr, u"Verify Camera is Connected", title, MB_OK | MB_ICONINFORMATION);
    return FALSE;
  }

  HWND hwnd = CreateWindowExW(0, className, title, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
  if (!hwnd) return FALSE;
  // Set only after creation: WndProc has already received WM_CREATE by now, so code run from there
  // must use its own window argument.
  g_hMainWindow = hwnd;
  ShowWindow(hwnd, showCommand);
  UpdateWindow(hwnd);
  if (g_hCommandBar) CommandBar_Show(g_hCommandBar, TRUE);
  return TRUE;
}

int RunMessageLoop(HACCEL accelerators) {
  MSG msg = {};
  // GetMessageW gives 0 for WM_QUIT and -1 for an error; the comparison ends the loop on both.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // A translated key has already reached the window procedure as WM_COMMAND, so dispatching it
    // as well would handle the key twice.
    if (!TranslateAcceleratorW(msg.hwnd, accelerators, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace ombrix::app

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previousInstance*/, LPWSTR /*commandLine*/, int showCommand) {
  if (!ombrix::app::InitInstance(instance, showCommand)) return 0;
  HACCEL accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCE(IDR_ACCELERATORS));
  return ombrix::app::RunMessageLoop(accelerators);
}
