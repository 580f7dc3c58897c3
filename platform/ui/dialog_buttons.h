// Internal: the push buttons of a dialog as its keyboard and default handling use them.
// Dialog's thread; no lock is held while a button's command is sent.
#pragma once

#include "platform/win/types.h"

namespace ombrix::ui::detail {

bool IsPushButton(HWND hwnd);
// WM_COMMAND (id, BN_CLICKED) to the dialog, as a click on that button sends it; nothing when the
// button exists and is disabled. A missing button still sends (IDOK, IDCANCEL without a button).
void PressDialogButton(HWND dialog, int id);
// The button Enter presses when no push button has the focus and none is set by DM_SETDEFID:
//   1. the first BS_DEFPUSHBUTTON;
//   2. else the control with ID IDOK;
//   3. else the first push button titled "OK" (mnemonic '&' ignored, any case), since a template
//      that names neither still has an OK button users expect Enter to press.
// 0 when the dialog has none of these.
WORD FallbackDefaultButton(HWND dialog);

}  // namespace ombrix::ui::detail
