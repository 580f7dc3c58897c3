// The default window procedure and calling a procedure by address.
#include <algorithm>
#include <cstring>

#include "platform/ui/menu_keys.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"
#include "platform/ui/window_table.h"

using namespace ombrix::ui::detail;

// Gives the fallback answer for messages that a window's own procedure passes on. Text messages
// work on the text stored with the window, WM_CLOSE destroys it, and key messages are offered to
// the menu. Anything else returns 0.
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE:
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SETTEXT:
      SetTextDirect(hwnd, TextOf(reinterpret_cast<LPCWSTR>(lParam)));
      return TRUE;
    case WM_GETTEXT: {
      // A size of 0 has to leave here, because the subtraction below would wrap around.
      if (wParam == 0 || lParam == 0) return 0;
      auto* buffer = reinterpret_cast<LPWSTR>(lParam);
      return WithWindow(hwnd, [&](WindowData& w) {
        // One place is kept for the terminator: "Hello" with room for 4 copies "Hel" and returns
        // 3.
        const size_t n = std::min(w.text.size(), static_cast<size_t>(wParam) - 1);
        std::memcpy(buffer, w.text.data(), n * sizeof(WCHAR));
        buffer[n] = 0;
        return static_cast<LRESULT>(n);
      }).value_or(LRESULT{0});
    }
    case WM_GETTEXTLENGTH:
      return WithWindow(hwnd, [](WindowData& w) { return static_cast<LRESULT>(w.text.size()); }).value_or(LRESULT{0});
    case WM_PAINT:
      // Clears the invalid flag for a window that does not paint itself; otherwise UpdateWindow
      // would send WM_PAINT again each time.
      ValidateRect(hwnd, nullptr);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SYSCHAR:
    case WM_SYSKEYDOWN:
    case WM_KEYDOWN:
      OpenMenuForKey(hwnd, msg, wParam);
      return 0;
    default:
      return 0;
  }
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}
