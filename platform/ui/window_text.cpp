// Window text and class names.
#include <algorithm>
#include <cstring>

#include "platform/ui/message.h"
#include "platform/ui/window.h"
#include "platform/ui/window_table.h"

using namespace ombrix::ui::detail;

namespace {

int CopyText(const std::u16string& text, LPWSTR buffer, int maxCount) {
  if (!buffer || maxCount <= 0) return 0;
  const size_t n = std::min(text.size(), static_cast<size_t>(maxCount) - 1);
  std::memcpy(buffer, text.data(), n * sizeof(WCHAR));
  buffer[n] = 0;
  return static_cast<int>(n);
}

}  // namespace

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!WithWindow(hwnd, UnknownHandle::Report, [](WindowData&) {})) return FALSE;
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

// On the owner thread the window is asked (WM_GETTEXT); from other threads the stored text is
// read directly, so a busy owner never blocks a lookup.
int GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxCount) {
  if (!buffer || maxCount <= 0) return 0;
  if (OnOwnerThread(hwnd)) {
    return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
  }
  buffer[0] = 0;
  return WithWindow(hwnd, [&](WindowData& w) { return CopyText(w.text, buffer, maxCount); }).value_or(0);
}

int GetWindowTextLengthW(HWND hwnd) {
  if (OnOwnerThread(hwnd)) return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
  return WithWindow(hwnd, [](WindowData& w) { return static_cast<int>(w.text.size()); }).value_or(0);
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int maxCount) {
  return WithWindow(hwnd, [&](WindowData& w) { return CopyText(w.cls->name, buffer, maxCount); }).value_or(0);
}
