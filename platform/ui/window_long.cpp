// Window data by index: styles, ID, procedure, user data, dialog slots and the class's extra bytes.
#include <cstring>
#include <optional>

#include "platform/kernel/last_error.h"
#include "platform/ui/view_notices.h"
#include "platform/ui/window.h"
#include "platform/ui/window_table.h"

using namespace ombrix::ui::detail;

namespace {

// The slot at `index`; nullopt for an index this window does not have.
std::optional<LONG_PTR> ReadLocked(const WindowData& w, int index) {
  // These indexes mean the same for every window, so they are matched before the dialog slots and
  // the extra bytes.
  switch (index) {
    case GWL_STYLE: return static_cast<LONG_PTR>(w.style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w.exStyle);
    case GWL_ID: return w.id;
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w.proc);
    case GWL_USERDATA: return w.userData;
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(w.instance);
    // One slot serves both relations: a child reports its parent, a window without a parent its
    // owner.
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w.parent ? w.parent : w.owner);
    default: break;
  }
  // Dialog slots are tried before the extra bytes, so on a dialog an index that names one of them
  // does not reach w.extra.
  if (w.dialog) {
    switch (index) {
      case DWL_MSGRESULT: return w.dialog->msgResult;
      case DWL_DLGPROC: return reinterpret_cast<LONG_PTR>(w.dialog->proc);
      case DWL_USER: return w.dialog->user;
      default: break;
    }
  }
  // The whole LONG_PTR must fit: with 8-byte values and 12 extra bytes, indexes 0 to 4 pass and 5
  // fails. The sign is tested before the cast, which would turn a negative index into a huge one.
  // memcpy is used because the offset need not be aligned.
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w.extra.size()) {
    LONG_PTR v;
    std::memcpy(&v, w.extra.data() + index, sizeof v);
    return v;
  }
  return std::nullopt;
}

// Takes the same route as ReadLocked, and returns false for an index it cannot store.
bool WriteLocked(WindowData& w, int index, LONG_PTR value) {
  switch (index) {
    case GWL_STYLE: w.style = static_cast<DWORD>(value); return true;
    case GWL_EXSTYLE: w.exStyle = static_cast<DWORD>(value); return true;
    case GWL_ID: w.id = value; return true;
    case GWL_WNDPROC: w.proc = reinterpret_cast<WNDPROC>(value); return true;
    case GWL_USERDATA: w.userData = value; return true;
    case GWL_HINSTANCE: w.instance = reinterpret_cast<HINSTANCE>(value); return true;
    default: break;
  }
  if (w.dialog) {
    switch (index) {
      case DWL_MSGRESULT: w.dialog->msgResult = value; return true;
      case DWL_DLGPROC: w.dialog->proc = reinterpret_cast<DLGPROC>(value); return true;
      case DWL_USER: w.dialog->user = value; return true;
      default: break;
    }
  }
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w.extra.size()) {
    std::memcpy(w.extra.data() + index, &value, sizeof value);
    return true;
  }
  return false;
}

}  // namespace

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  // The result is two levels deep: the outer optional is empty for an unknown window, the inner
  // one for an index that the window lacks.
  const auto slot = WithWindow(hwnd, UnknownHandle::Report, [&](WindowData& w) { return ReadLocked(w, index); });
  if (!slot) return 0;
  // A stored 0 is returned as 0 too, but without setting this error.
  if (!*slot) SetLastError(ERROR_INVALID_PARAMETER);
  return slot->value_or(0);
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  const auto previous = WithWindow(hwnd, UnknownHandle::Report, [&](WindowData& w) {
    const auto old = ReadLocked(w, index);
    // The old value is read before the write replaces it. If either step fails, the caller gets an
    // empty inner optional.
    return old && WriteLocked(w, index, value) ? old : std::nullopt;
  });
  if (!previous) return 0;
  if (!*previous) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Of all slots, only the two style words raise a change notice.
  if (index == GWL_STYLE || index == GWL_EXSTYLE) NoticeChanged(hwnd);
  return **previous;
}

LONG GetWindowLongW(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrW(hwnd, index)); }

LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
  // Style bits are unsigned in the API: keep them from being sign-extended into the slot.
  LONG_PTR wide = (index == GWL_STYLE || index == GWL_EXSTYLE) ? static_cast<LONG_PTR>(static_cast<DWORD>(value)) : value;
  return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, wide));
}
