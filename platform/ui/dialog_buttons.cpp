// The push buttons of a dialog: pressing one, and the default button a template implies.
#include "platform/ui/dialog_buttons.h"

#include <string>

#include "platform/ui/builtin_procs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

namespace ombrix::ui::detail {
namespace {

// Counts the terminator, so at most 63 characters of a title are compared.
constexpr int kTitleCapacity = 64;

// The type is a number in the low style bits, not a set of flags, so compare it with ==.
DWORD ButtonType(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)) & BS_TYPEMASK; }

// Drops each '&' and raises ASCII letters only, so "&Ok" becomes "OK" and matches.
bool IsTitledOk(HWND button) {
  WCHAR title[kTitleCapacity] = {};
  GetWindowTextW(button, title, kTitleCapacity);
  std::u16string plain;
  for (const WCHAR* p = title; *p != 0; ++p) {
    if (*p == u'&') continue;
    plain.push_back(*p >= u'a' && *p <= u'z' ? static_cast<WCHAR>(*p - u'a' + u'A') : *p);
  }
  return plain == u"OK";
}

// Direct children in sibling order; null when none passes the test.
template <typename Test>
HWND FirstChild(HWND dialog, Test&& test) {
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (test(c)) return c;
  }
  return nullptr;
}

}  // namespace

bool IsPushButton(HWND hwnd) {
  // Checked first because other control classes give the same low style bits other meanings.
  if (KindOf(hwnd) != ControlKind::Button) return false;
  const DWORD type = ButtonType(hwnd);
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

void PressDialogButton(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  if (button && !IsWindowEnabled(button)) return;
  // Sent, not posted: the dialog may be ended or destroyed on return. A missing button leaves
  // lParam 0.
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// Each rule scans all children before the next is tried, so a BS_DEFPUSHBUTTON placed last still
// beats an earlier IDOK. Disabled buttons count too; PressDialogButton then sends nothing.
WORD FallbackDefaultButton(HWND dialog) {
  HWND found =
      FirstChild(dialog, [](HWND c) { return KindOf(c) == ControlKind::Button && ButtonType(c) == BS_DEFPUSHBUTTON; });
  if (!found) found = FirstChild(dialog, [](HWND c) { return GetDlgCtrlID(c) == IDOK; });
  if (!found) found = FirstChild(dialog, [](HWND c) { return IsPushButton(c) && IsTitledOk(c); });
  return found ? static_cast<WORD>(GetDlgCtrlID(found)) : WORD{0};
}

}  // namespace ombrix::ui::detail
