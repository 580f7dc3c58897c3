// Window classes and windows of the windowing core.
//
// A window is a handle into the core's window table; the table owns every window and its state,
// and a destroyed handle is never reused, so IsWindow stays FALSE for it. A window belongs to the
// thread that created it: its procedure runs on that thread (messages sent from other threads
// wait for that thread's message loop). Lookups (IsWindow, GetParent, GetWindowTextW,
// GetClassNameW, FindWindowW, EnumWindows...) may be called from any thread.
//
// Windows have no non-client area in the core: the window rectangle equals the client area and
// captions and frames are drawn by the view. Top-level rectangles are screen coordinates; a
// child's are relative to its parent's client area.
//
// Where each function is implemented (platform/ui/):
//   window.cpp                 CreateWindowExW, DestroyWindow
//   window_class_registry.cpp  RegisterClassW, UnregisterClassW, GetClassInfoW
//   window_procedure.cpp       DefWindowProcW, CallWindowProcW
//   window_lookup.cpp          IsWindow, FindWindowW, EnumWindows, EnumChildWindows,
//                              GetWindowThreadProcessId
//   window_relations.cpp       GetParent, GetWindow, IsChild, GetDlgCtrlID
//   window_text.cpp            SetWindowTextW, GetWindowTextW, GetWindowTextLengthW, GetClassNameW
//   window_long.cpp            GetWindowLongW, SetWindowLongW, GetWindowLongPtrW, SetWindowLongPtrW
//   window_geometry.cpp        GetClientRect, GetWindowRect, MoveWindow, SetWindowPos,
//                              ClientToScreen, ScreenToClient, GetSystemMetrics
//   window_visibility.cpp      ShowWindow, EnableWindow, IsWindowVisible, IsWindowEnabled
//   window_focus.cpp           SetFocus, GetFocus, SetActiveWindow, GetActiveWindow,
//                              SetForegroundWindow, GetForegroundWindow
//   window_painting.cpp        BeginPaint, EndPaint, InvalidateRect, ValidateRect, UpdateWindow,
//                              GetStockObject
// Messages (SendMessageW, PostMessageW, GetMessageW, DispatchMessageW...) are declared in
// message.h and implemented in message_loop.cpp; dialogs in dialog.h.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/win/types.h"

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

struct WNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
};
using WNDCLASS = WNDCLASSW;

// Handed to WM_NCCREATE and WM_CREATE in lParam.
struct CREATESTRUCTW {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
};
using CREATESTRUCT = CREATESTRUCTW;
using LPCREATESTRUCTW = CREATESTRUCTW*;

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_NOCLOSE = 0x0200;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;

// Any of the four geometry arguments: 0,0 and the whole screen for a top-level window, 0,0 and 0x0 for
// a child.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);
// A top-level window of default size (CW_USEDEFAULT) gets the whole screen, as on a handheld.
constexpr int kDefaultWindowWidth = 640;
constexpr int kDefaultWindowHeight = 506;

// Window data indexes. The DWL_/DWLP_ slots exist on dialogs only. Every slot holds a pointer-sized
// value; the GetWindowLongW forms cut it to 32 bits.
constexpr int GWL_WNDPROC = -4;
constexpr int GWL_HINSTANCE = -6;
constexpr int GWL_HWNDPARENT = -8;
constexpr int GWL_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_USERDATA = -21;
constexpr int GWLP_WNDPROC = GWL_WNDPROC;
constexpr int GWLP_HINSTANCE = GWL_HINSTANCE;
constexpr int GWLP_HWNDPARENT = GWL_HWNDPARENT;
constexpr int GWLP_ID = GWL_ID;
constexpr int GWLP_USERDATA = GWL_USERDATA;
constexpr int DWL_MSGRESULT = 0;
constexpr int DWL_DLGPROC = 4;
constexpr int DWL_USER = 8;
constexpr int DWLP_MSGRESULT = DWL_MSGRESULT;
constexpr int DWLP_DLGPROC = DWL_DLGPROC;
constexpr int DWLP_USER = DWL_USER;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

// SetWindowPos.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
inline HWND const HWND_TOP = nullptr;
inline HWND const HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);

// GetWindow relations.
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;

// GetSystemMetrics. The screen of the core is 640x506.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
// Room for a 640x480 picture below the 26-pixel command bar.
constexpr int kScreenWidth = kDefaultWindowWidth;
constexpr int kScreenHeight = kDefaultWindowHeight;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;

// Classes. RegisterClassW returns 0 with ERROR_CLASS_ALREADY_EXISTS for a name already registered.
ATOM RegisterClassW(const WNDCLASSW* wc);
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR className, WNDCLASSW* out);

// Creation and destruction. CreateWindowExW sends WM_NCCREATE and WM_CREATE before it returns;
// a FALSE from WM_NCCREATE or -1 from WM_CREATE destroys the window and returns null.
// DestroyWindow sends WM_DESTROY to the window, then to its children, then WM_NCDESTROY.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND hwnd);
// WM_CLOSE destroys; WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH use the window text; WM_PAINT validates.
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Window data. Unknown indexes and handles: 0 with ERROR_INVALID_WINDOW_HANDLE / ERROR_INVALID_PARAMETER.
LONG GetWindowLongW(HWND hwnd, int index);
LONG SetWindowLongW(HWND hwnd, int index, LONG value);
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);

// Relations and state.
HWND GetParent(HWND hwnd);
HWND GetWindow(HWND hwnd, UINT relation);
int GetDlgCtrlID(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);  // the window and all its ancestors are visible
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);  // returns TRUE when the window was disabled before
BOOL ShowWindow(HWND hwnd, int command);    // returns TRUE when the window was visible before
DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId);

// Painting. There is no drawing surface in the core: the HDC is a placeholder.
BOOL UpdateWindow(HWND hwnd);  // sends WM_PAINT when the window is invalid
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
HGDIOBJ GetStockObject(int object);

// Geometry.
BOOL GetWindowRect(HWND hwnd, RECT* rect);  // screen coordinates
BOOL GetClientRect(HWND hwnd, RECT* rect);  // 0,0 and the size
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
int GetSystemMetrics(int index);

// Text and names. GetWindowTextW cuts to maxCount - 1 characters and terminates.
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text);
int GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxCount);
int GetWindowTextLengthW(HWND hwnd);
int GetClassNameW(HWND hwnd, LPWSTR buffer, int maxCount);
// Top-level windows by class and/or title (null matches any), newest first.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);
// Top-level windows, newest first; children in creation order, depth first.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);

namespace ombrix::ui {

// When the window was created, in nanoseconds of the system's monotonic clock (the same in every
// process, so windows of different processes can be ordered); empty for a destroyed handle.
std::optional<std::uint64_t> WindowCreationTimeNs(HWND hwnd);

}  // namespace ombrix::ui

// Focus and activation, per thread.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hwnd);

// Plain names.
inline ATOM RegisterClass(const WNDCLASSW* wc) { return RegisterClassW(wc); }
inline BOOL UnregisterClass(LPCWSTR className, HINSTANCE instance) { return UnregisterClassW(className, instance); }
inline BOOL GetClassInfo(HINSTANCE instance, LPCWSTR className, WNDCLASSW* out) { return GetClassInfoW(instance, className, out); }
inline HWND CreateWindowEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                           int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowExW(exStyle, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}
inline HWND CreateWindowW(LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width, int height,
                          HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowExW(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}
inline HWND CreateWindow(LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width, int height,
                         HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowExW(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}
inline LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProcW(hwnd, msg, wParam, lParam); }
inline LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(proc, hwnd, msg, wParam, lParam);
}
inline LONG GetWindowLong(HWND hwnd, int index) { return GetWindowLongW(hwnd, index); }
inline LONG SetWindowLong(HWND hwnd, int index, LONG value) { return SetWindowLongW(hwnd, index, value); }
inline LONG_PTR GetWindowLongPtr(HWND hwnd, int index) { return GetWindowLongPtrW(hwnd, index); }
inline LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) { return SetWindowLongPtrW(hwnd, index, value); }
inline BOOL SetWindowText(HWND hwnd, LPCWSTR text) { return SetWindowTextW(hwnd, text); }
inline int GetWindowText(HWND hwnd, LPWSTR buffer, int maxCount) { return GetWindowTextW(hwnd, buffer, maxCount); }
inline int GetWindowTextLength(HWND hwnd) { return GetWindowTextLengthW(hwnd); }
inline int GetClassName(HWND hwnd, LPWSTR buffer, int maxCount) { return GetClassNameW(hwnd, buffer, maxCount); }
inline HWND FindWindow(LPCWSTR className, LPCWSTR windowName) { return FindWindowW(className, windowName); }
