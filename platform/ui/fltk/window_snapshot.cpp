/*
 * Copies a window's state into plain values, so the view can work on them without asking the
 * window again. Variable-length texts are read in two steps, first the length and then the
 * characters, and each reader returns an empty string when either step yields nothing. The class
 * and parent lookups at the end rest on the same window calls.
 */
#include "platform/ui/fltk/window_snapshot.h"

#include <vector>

namespace ombrix::ui::fltk {
namespace {

// Counts the terminator: a class name is cut after 255 characters.
constexpr int kClassNameCapacity = 256;

}  // namespace

std::u16string ReadWindowText(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  if (length <= 0) return {};
  std::vector<WCHAR> buffer(static_cast<size_t>(length) + 1);
  // The text may change between the two calls, so the string takes the count really copied.
  const int copied = GetWindowTextW(hwnd, buffer.data(), static_cast<int>(buffer.size()));
  return std::u16string(buffer.data(), copied > 0 ? static_cast<size_t>(copied) : 0);
}

std::u16string ReadComboItem(HWND combo, int index) {
  const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == CB_ERR || length < 0) return {};
  std::vector<WCHAR> buffer(static_cast<size_t>(length) + 1, 0);
  const LRESULT copied =
      SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
  if (copied == CB_ERR || copied < 0) return {};
  // CB_GETLBTEXT is not told the buffer's size, so the buffer must come from the reported length,
  // which also bounds the result.
  return std::u16string(buffer.data(), std::min(static_cast<size_t>(copied), static_cast<size_t>(length)));
}

std::u16string ReadMenuText(HMENU menu, int position) {
  const int length = GetMenuStringW(menu, static_cast<UINT>(position), nullptr, 0, MF_BYPOSITION);
  if (length <= 0) return {};
  std::vector<WCHAR> buffer(static_cast<size_t>(length) + 1, 0);
  const int copied =
      GetMenuStringW(menu, static_cast<UINT>(position), buffer.data(), static_cast<int>(buffer.size()), MF_BYPOSITION);
  return std::u16string(buffer.data(), copied > 0 ? static_cast<size_t>(copied) : 0);
}

WindowSnapshot ReadWindowSnapshot(HWND hwnd, POINT origin) {
  WindowSnapshot state;
  state.hwnd = hwnd;
  // Zeroed, so a failed read gives an empty name.
  WCHAR className[kClassNameCapacity] = {};
  GetClassNameW(hwnd, className, kClassNameCapacity);
  state.className = className;
  state.text = ReadWindowText(hwnd);
  state.style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  state.exStyle = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE));
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  // A child at screen 130,90 with the origin at 100,50 gets 30,40.
  state.x = rect.left - origin.x;
  state.y = rect.top - origin.y;
  state.width = rect.right - rect.left;
  state.height = rect.bottom - rect.top;
  state.shown = (state.style & WS_VISIBLE) != 0;
  state.enabled = IsWindowEnabled(hwnd) != FALSE;
  return state;
}

bool ReadWindowClass(HWND hwnd, WNDCLASSW* out) {
  WCHAR className[kClassNameCapacity] = {};
  if (GetClassNameW(hwnd, className, kClassNameCapacity) <= 0) return false;
  // Classes are registered per module, so the name is looked up with the window's own instance.
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd, GWLP_HINSTANCE));
  return GetClassInfoW(instance, className, out) != FALSE;
}

bool IsTopLevel(HWND hwnd) { return (static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)) & WS_CHILD) == 0; }

// Climbs until a window lacks WS_CHILD; null if the parents run out first.
HWND TopLevelOf(HWND hwnd) {
  while (hwnd != nullptr && !IsTopLevel(hwnd)) hwnd = GetParent(hwnd);
  return hwnd;
}

}  // namespace ombrix::ui::fltk
