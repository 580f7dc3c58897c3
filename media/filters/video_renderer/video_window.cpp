/*
 * Creates, moves and closes a child window for callers on any thread. On the window's own thread
 * the calls act at once; from another thread they post a message and return, and the window
 * procedure or its default handling does the work later. The stored handle is therefore a record
 * of the last request, and it is checked with IsWindow before use because an owner takes its
 * children with it when destroyed.
 */
#include "media/filters/video_renderer/video_window.h"

#include <mutex>

#include "platform/kernel/thread.h"
#include "platform/ui/message.h"

namespace ombrix::media {
namespace {

constexpr WCHAR kWindowClass[] = u"OmbrixVideoWindow";

// Posted by another thread, which must not wait for this one: move to x, y (lParam, 16 bits each)
// with width and height (wParam, the same).
constexpr UINT kMoveRequest = WM_APP + 1;

LRESULT VideoWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kMoveRequest) {
    // The casts to SHORT bring the sign back: a left edge of -8 travels as 65528 in 16 bits and
    // returns as -8.
    MoveWindow(hwnd, static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)),
               static_cast<SHORT>(LOWORD(wParam)), static_cast<SHORT>(HIWORD(wParam)), TRUE);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void RegisterWindowClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = VideoWindowProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kWindowClass;
    RegisterClassW(&wc);  // already there from an earlier renderer is fine too
  });
}

bool OnWindowThread(HWND hwnd) { return GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId(); }

}  // namespace

HRESULT VideoWindow::AttachTo(HWND owner, const RECT& rect) {
  Close();
  RegisterWindowClass();
  hwnd_ = CreateWindowExW(0, kWindowClass, u"", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                          rect.bottom - rect.top, owner, nullptr, nullptr, nullptr);
  if (!hwnd_) return E_FAIL;
  owner_ = owner;
  return S_OK;
}

void VideoWindow::Close() {
  // The members are cleared first, so this object has let go of the window even when its
  // destruction is merely posted.
  HWND hwnd = hwnd_;
  hwnd_ = nullptr;
  owner_ = nullptr;
  if (!hwnd || !IsWindow(hwnd)) return;  // gone with its owner already
  if (OnWindowThread(hwnd)) {
    DestroyWindow(hwnd);
  } else {
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
  }
}

void VideoWindow::Move(const RECT& rect) {
  if (!hwnd_ || !IsWindow(hwnd_)) return;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (OnWindowThread(hwnd_)) {
    MoveWindow(hwnd_, rect.left, rect.top, width, height, TRUE);
  } else {
    PostMessageW(hwnd_, kMoveRequest, MAKEWPARAM(static_cast<WORD>(width), static_cast<WORD>(height)),
                 MAKELPARAM(static_cast<WORD>(rect.left), static_cast<WORD>(rect.top)));
  }
}

}  // namespace ombrix::media
