// The command bar: a child window of class "CommandBar" across the top of its parent, 26 pixels
// high, carrying a menu bar (the popups of a menu resource) and optional adornments (a close box).
// Choosing one of its menu items posts WM_COMMAND to the bar's parent; pressing its close box
// sends WM_CLOSE to the parent. A WM_SIZE sent to the bar (a parent forwards its own) makes it
// span the parent's client width again. The bar owns its menu. Use on the parent's thread.
#pragma once

#include "platform/win/types.h"

inline constexpr WCHAR kCommandBarClass[] = u"CommandBar";
constexpr int kCommandBarHeight = 26;

// Adornment flags (optional buttons beside the close box, which is always added).
constexpr DWORD CMDBAR_HELP = 0x0001;
constexpr DWORD CMDBAR_OK = 0x0002;

HWND CommandBar_Create(HINSTANCE instance, HWND parent, int id);
// Loads menu resource menuId of the instance as the bar's menu; button is the bar position (0).
BOOL CommandBar_InsertMenubar(HWND commandBar, HINSTANCE instance, WORD menuId, WORD button);
BOOL CommandBar_InsertMenubarEx(HWND commandBar, HINSTANCE instance, LPWSTR menuName, WORD button);
BOOL CommandBar_AddAdornments(HWND commandBar, DWORD flags, DWORD reserved);
int CommandBar_Height(HWND commandBar);
BOOL CommandBar_Show(HWND commandBar, BOOL show);
BOOL CommandBar_IsVisible(HWND commandBar);
void CommandBar_Destroy(HWND commandBar);
HMENU CommandBar_GetMenu(HWND commandBar, WORD button);

namespace ombrix::ui {

// For views: whether AddAdornments gave the bar its close box, and which optional buttons.
bool CommandBarHasCloseBox(HWND commandBar);
DWORD CommandBarAdornments(HWND commandBar);
// The command bar child of a window, or null.
HWND FindCommandBar(HWND parent);

}  // namespace ombrix::ui
