// Dialog item helpers: find a control by ID, its text and number, check state; dialog units.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/kernel/last_error.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window_table.h"

using namespace ombrix::ui::detail;

// Finds a dialog's controls by ID and reads or writes their text, number or check state through
// ordinary window calls and messages. The item helpers start with GetDlgItem, which searches
// direct children in order and returns the first match, so duplicate IDs hide later controls. When
// it finds nothing, they return 0 or FALSE without sending anything. The last two functions deal
// with dialog units instead.
HWND GetDlgItem(HWND dialog, int id) {
  const auto item = WithWindow(dialog, UnknownHandle::Report, [&](WindowData& w) -> HWND {
    auto& table = WindowTable::Instance();
    for (HWND child : w.children) {
      // The action already runs under the table's lock, hence the lookup variant for a held lock.
      WindowData* c = table.FindLocked(child);
      if (c && static_cast<int>(c->id) == id) return child;
    }
    return nullptr;
  });
  // An outer empty optional means the dialog handle is unknown; a null inside it means the dialog
  // has no such child, and only that case is reported here.
  if (item && !*item) SetLastError(ERROR_INVALID_PARAMETER);
  return item.value_or(nullptr);
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessageW(item, msg, wParam, lParam) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowTextW(item, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int maxCount) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) {
    // Leaves an empty string, so a caller that ignores the result does not read old buffer
    // contents.
    if (buffer && maxCount > 0) buffer[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(item, buffer, maxCount));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The same bits give different text: 0xFFFFFFFF becomes "-1" when signed and "4294967295" when
  // not.
  const std::string digits = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  const std::u16string text(digits.begin(), digits.end());
  return SetDlgItemTextW(dialog, id, text.c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  // Set first, so every early return below reports failure.
  if (translated) *translated = FALSE;
  WCHAR buffer[64];
  HWND item = GetDlgItem(dialog, id);
  if (!item) return 0;
  GetWindowTextW(item, buffer, 64);
  const WCHAR* p = buffer;
  while (*p == u' ' || *p == u'\t') ++p;
  // Without isSigned the minus stays unread and fails the digit test, so "-5" is rejected.
  const bool negative = isSigned && *p == u'-';
  if (negative) ++p;
  if (*p < u'0' || *p > u'9') return 0;
  std::int64_t value = 0;
  for (; *p >= u'0' && *p <= u'9'; ++p) {
    value = value * 10 + (*p - u'0');
    // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
    if (value > 0xFFFFFFFFLL) return 0;
  }
  while (*p == u' ') ++p;
  if (*p != 0) return 0;
  if (negative) value = -value;
  // 2147483648 is refused here, while -2147483648 still fits.
  if (isSigned && (value > INT32_MAX || value < INT32_MIN)) return 0;
  if (translated) *translated = TRUE;
  // Negative numbers come back as their 32-bit pattern: -5 is returned as 4294967291, and the
  // caller casts it to int.
  return static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) return FALSE;
  SendMessageW(item, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  return item ? static_cast<UINT>(SendMessageW(item, BM_GETCHECK, 0, 0)) : 0;
}

// The rectangle is changed only on success; a window that is no dialog has no base units and gives
// FALSE.
BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  if (!rect) return FALSE;
  const auto base = WithWindow(dialog, [](WindowData& w) -> std::optional<SIZE> {
                      if (!w.dialog) return std::nullopt;
                      return w.dialog->baseUnits;
                    }).value_or(std::nullopt);
  if (!base) return FALSE;
  *rect = ombrix::ui::DialogUnitsToPixels(*rect, *base);
  return TRUE;
}

LONG GetDialogBaseUnits() {
  // Yields 6 and 13, packed as 0x000D0006.
  const SIZE base = ombrix::ui::DialogBaseUnits(8);
  return MAKELONG(static_cast<WORD>(base.cx), static_cast<WORD>(base.cy));
}
