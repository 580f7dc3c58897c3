/*
 * Turns window requests into window API calls and their results into plain values. The two
 * enumerations pass a local vector or search record to their callback through LPARAM, and the
 * callback's return value decides whether the walk goes on. No state is kept between calls, so a
 * handle listed earlier may be stale by the time it is used.
 */
#include "platform/remote/core_window_access.h"

#include <string>

#include "platform/kernel/last_error.h"
#include "platform/remote/wire/message_table.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"
#include "platform/win/wstring.h"

namespace ombrix::remote {

static_assert(message::kSetText == WM_SETTEXT && message::kGetText == WM_GETTEXT &&
              message::kGetTextLength == WM_GETTEXTLENGTH && message::kFirstClassMessage == WM_USER);

namespace {

constexpr int kNameUnits = 512;

// Cut twice: the buffer bounds the UTF-16 units and kMaxNameBytes the UTF-8 bytes, since one unit
// can take three bytes.
std::string NameText(const WCHAR* buffer, int length) {
  if (length < 0) length = 0;
  return CutUtf8(WideToUtf8(std::u16string_view(buffer, static_cast<std::size_t>(length))), kMaxNameBytes);
}

// FALSE ends the enumeration once the list is full; TRUE goes on to the next window.
BOOL CollectWindow(HWND hwnd, LPARAM context) {
  auto& windows = *reinterpret_cast<std::vector<WindowInfo>*>(context);
  if (windows.size() >= kMaxListedWindows) return FALSE;
  const auto created = ombrix::ui::WindowCreationTimeNs(hwnd);
  if (!created) return TRUE;  // destroyed since the enumeration saw it
  WCHAR className[kNameUnits] = {};
  WCHAR title[kNameUnits] = {};
  const int classLength = GetClassNameW(hwnd, className, kNameUnits);
  const int titleLength = GetWindowTextW(hwnd, title, kNameUnits);
  windows.push_back({reinterpret_cast<UINT_PTR>(hwnd), *created, NameText(className, classLength),
                     NameText(title, titleLength)});
  return TRUE;
}

struct ChildSearch {
  HWND parent;
  int id;
  HWND found;
};

// EnumChildWindows also visits deeper descendants, so the parent is compared as well as the ID.
// FALSE stops at the first match.
BOOL MatchChild(HWND hwnd, LPARAM context) {
  auto& search = *reinterpret_cast<ChildSearch*>(context);
  if (GetParent(hwnd) != search.parent || GetDlgCtrlID(hwnd) != search.id) return TRUE;
  search.found = hwnd;
  return FALSE;
}

}  // namespace

std::vector<WindowInfo> CoreWindowAccess::TopLevelWindows() {
  std::vector<WindowInfo> windows;
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

HWND CoreWindowAccess::ChildById(HWND parent, int id) {
  // Direct children only, as a dialog's control lookup does.
  ChildSearch search{parent, id, nullptr};
  EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Without the :: the method would call itself.
bool CoreWindowAccess::IsWindow(HWND hwnd) { return ::IsWindow(hwnd) != FALSE; }

std::string CoreWindowAccess::ClassOf(HWND hwnd) {
  WCHAR name[256] = {};
  const int length = GetClassNameW(hwnd, name, 256);
  return length > 0 ? WideToUtf8(std::u16string_view(name, static_cast<std::size_t>(length))) : std::string();
}

bool CoreWindowAccess::Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return PostMessageW(hwnd, message, wParam, lParam) != FALSE;
}

SendOutcome CoreWindowAccess::Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs) {
  DWORD_PTR result = 0;
  // Cleared so that an ERROR_TIMEOUT left by an earlier call is not taken for this send's. Other
  // failures count as Gone.
  SetLastError(0);
  if (SendMessageTimeoutW(hwnd, message, wParam, lParam, SMTO_NORMAL, timeoutMs, &result) != 0) {
    return {SendOutcome::Kind::Answered, static_cast<LRESULT>(result)};
  }
  if (GetLastError() == static_cast<DWORD>(ERROR_TIMEOUT)) return {SendOutcome::Kind::TimedOut, 0};
  return {SendOutcome::Kind::Gone, 0};
}

}  // namespace ombrix::remote
