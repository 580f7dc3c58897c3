// Dialogs from templates, dialog items and message boxes.
//
// A dialog is a window of class "#32770" whose procedure calls the DLGPROC: a FALSE result means
// "not handled" and the default dialog handling applies; for other messages than WM_INITDIALOG a
// handled message returns the value in DWL_MSGRESULT. DialogBox* runs a nested modal loop on the
// calling thread: the owner (and the windows it owns) are disabled while it runs, and every
// message of the thread's windows is still handled, so other windows keep working and other
// threads can reach the dialog. It returns EndDialog's value, or -1 when the dialog cannot be
// created. A WM_QUIT read by the modal loop ends the dialog (result 0) and is posted again for the
// outer loop.
//
// Dialog units: the base units come from the template font's point size with a fixed metric
// table, an average character of 6 x 13 pixels at 8 points, scaled linearly (and rounded) for
// other sizes. pixel x = du_x * width / 4, pixel y = du_y * height / 8, rounded down. The view
// draws at these pixels. A dialog's x, y are relative to its owner's top-left corner (screen
// origin without owner).
//
// Threads: the owner thread, apart from the lookups of window.h and messages sent from elsewhere.
#pragma once

#include "platform/ui/resources.h"
#include "platform/win/types.h"

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using DLGTEMPLATE = ombrix::ui::DialogTemplate;
using LPCDLGTEMPLATEW = const ombrix::ui::DialogTemplate*;
using LPCDLGTEMPLATE = LPCDLGTEMPLATEW;

inline constexpr WCHAR kDialogClass[] = u"#32770";

// Dialog styles.
constexpr DWORD DS_ABSALIGN = 0x0001;
constexpr DWORD DS_SYSMODAL = 0x0002;
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_FIXEDSYS = 0x0008;
constexpr DWORD DS_LOCALEDIT = 0x0020;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_NOIDLEMSG = 0x0100;
constexpr DWORD DS_SETFOREGROUND = 0x0200;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;

// Dialog and message box results.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
// The static controls of a message box that show its text and (SS_ICON) its icon.
constexpr int kMessageBoxTextId = 65535;
constexpr int kMessageBoxIconId = 20;

// Default push button.
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

// Message box types.
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x000000F0;
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC proc,
                                LPARAM param);
inline INT_PTR DialogBoxW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc) {
  return DialogBoxParamW(instance, templateName, owner, proc, 0);
}
inline INT_PTR DialogBoxIndirectW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC proc) {
  return DialogBoxIndirectParamW(instance, dialogTemplate, owner, proc, 0);
}
// Modeless dialogs: shown at once, no loop of their own (use IsDialogMessageW in the caller's loop).
HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC proc,
                                LPARAM param);
HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
// Marks the dialog to end with the result; the modal loop ends after the current message.
BOOL EndDialog(HWND dialog, INT_PTR result);
// Default handling of the dialog class (used when the DLGPROC returns FALSE): WM_CLOSE sends
// WM_COMMAND IDCANCEL. DM_GETDEFID answers the DM_SETDEFID button, else the first BS_DEFPUSHBUTTON,
// else the IDOK control, else the push button titled "OK"; 0 when there is none.
LRESULT DefDlgProcW(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
// Keyboard handling of a dialog: Tab and Shift+Tab move the focus among WS_TABSTOP controls;
// Escape acts as the close box (WM_CLOSE); Enter presses the focused push button, else the
// DM_GETDEFID button, else sends IDOK. A multi-line edit keeps its Enter and a combo box with its
// list open keeps Enter and Escape. Every message of the dialog is consumed (dispatched).
BOOL IsDialogMessageW(HWND dialog, LPMSG msg);

HWND GetDlgItem(HWND dialog, int id);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int maxCount);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// Reads a decimal number (leading blanks and, when signed, a minus sign allowed); *translated is
// FALSE and the result 0 when the text is not a number or does not fit.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL MapDialogRect(HWND dialog, LPRECT rect);
LONG GetDialogBaseUnits();  // LOWORD width, HIWORD height of the 8-point base units

// A modal dialog of class "#32770": caption as title (null: "Error"), text in static 65535, the
// buttons of the type (MB_OK: one OK button, ID 1); an MB_ICON* type adds an SS_ICON static 20
// holding the matching stock icon (IDI_*) left of the text. Returns the button's ID; WM_CLOSE answers
// IDCANCEL when the box has a Cancel button and IDOK for MB_OK. Works without an owner and inside
// another modal dialog. 0 when the box cannot be created.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

namespace ombrix::ui {

// Base units (average character width and height in pixels) of a font of this point size.
SIZE DialogBaseUnits(WORD pointSize);
// A rectangle in dialog units to pixels with those base units.
RECT DialogUnitsToPixels(const RECT& du, SIZE baseUnits);

}  // namespace ombrix::ui

inline INT_PTR DialogBoxParam(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
  return DialogBoxParamW(instance, templateName, owner, proc, param);
}
inline INT_PTR DialogBox(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc) {
  return DialogBoxParamW(instance, templateName, owner, proc, 0);
}
inline INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC proc,
                                      LPARAM param) {
  return DialogBoxIndirectParamW(instance, dialogTemplate, owner, proc, param);
}
inline INT_PTR DialogBoxIndirect(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC proc) {
  return DialogBoxIndirectParamW(instance, dialogTemplate, owner, proc, 0);
}
inline LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) { return DefDlgProcW(dialog, msg, wParam, lParam); }
inline BOOL IsDialogMessage(HWND dialog, LPMSG msg) { return IsDialogMessageW(dialog, msg); }
inline LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  return SendDlgItemMessageW(dialog, id, msg, wParam, lParam);
}
inline BOOL SetDlgItemText(HWND dialog, int id, LPCWSTR text) { return SetDlgItemTextW(dialog, id, text); }
inline UINT GetDlgItemText(HWND dialog, int id, LPWSTR buffer, int maxCount) {
  return GetDlgItemTextW(dialog, id, buffer, maxCount);
}
inline int MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) { return MessageBoxW(owner, text, caption, type); }
