// Internal: the keys that open a command bar's menu from the keyboard, for the default window
// procedure. Alt with a title's mnemonic letter (its WM_SYSCHAR) opens that title's popup; F10
// opens the first. The view is asked to open it; a headless view ignores the request.
// Window's thread; takes no lock while calling the view.
#pragma once

#include "platform/win/types.h"

namespace ombrix::ui::detail {

// The popup position of the title whose mnemonic is `ch` (case-insensitive), or -1.
int PopupWithMnemonic(HMENU menu, WCHAR ch);
// True when the message was a menu key of the window's command bar and the menu was asked to open.
bool OpenMenuForKey(HWND hwnd, UINT msg, WPARAM wParam);

}  // namespace ombrix::ui::detail
