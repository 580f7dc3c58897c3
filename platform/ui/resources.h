// Resources by instance, number and language: string tables, icons, menus, accelerator tables and
// dialog templates, written as C++ data and registered for an instance at start-up.
//
// RegisterResources copies the set; a later set for the same instance and language replaces it.
// Loading looks up the thread's language (1033, English US) first, then any language the instance
// has. Handles returned for icons, accelerators and found resources stay valid for the process;
// a loaded menu belongs to the caller (DestroyMenu) or to the window it is given to.
// Every member has a default, so the structs take designated initializers with any member left
// out. Any thread.
// Lock order: platform/LOCKING.md ("resources").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/message.h"
#include "platform/win/types.h"

constexpr WORD LANG_NEUTRAL = 0x00;
constexpr WORD LANG_ENGLISH = 0x09;
constexpr WORD SUBLANG_NEUTRAL = 0x00;
constexpr WORD SUBLANG_DEFAULT = 0x01;
constexpr WORD SUBLANG_ENGLISH_US = 0x01;
constexpr LANGID kDefaultLanguage = 1033;  // MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)

// Accelerator entries.
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
  BYTE fVirt;  // FVIRTKEY: key is a virtual key with the exact FSHIFT/FCONTROL/FALT state; else a character
  WORD key;
  WORD cmd;
};
using LPACCEL = ACCEL*;

namespace ombrix::ui {

struct StringResource {
  UINT id{};
  std::u16string text{};
};

// An icon: its size and, optionally, 0xAARRGGBB pixels rows top to bottom (empty: the view's default).
struct IconResource {
  UINT id{};
  int width = 32;
  int height = 32;
  std::vector<std::uint32_t> argb{};
};

// A menu item; an item with children is a popup (its id is ignored). flags: MF_GRAYED, MF_CHECKED,
// MF_SEPARATOR.
struct MenuItemResource {
  std::u16string text{};
  UINT id = 0;
  UINT flags = 0;
  std::vector<MenuItemResource> popup{};
};

struct MenuResource {
  UINT id{};
  std::vector<MenuItemResource> items{};
};

struct AcceleratorResource {
  UINT id{};
  std::vector<ACCEL> entries{};
};

// Dialog item classes by atom, as in binary templates.
constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kEditAtom = 0x0081;
constexpr WORD kStaticAtom = 0x0082;
constexpr WORD kListBoxAtom = 0x0083;
constexpr WORD kScrollBarAtom = 0x0084;
constexpr WORD kComboBoxAtom = 0x0085;

// One control of a dialog; geometry in dialog units. className wins over classAtom when not empty.
// WS_CHILD is implied.
struct DialogItemTemplate {
  std::u16string className{};
  WORD classAtom = 0;
  std::u16string text{};
  WORD id = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
};

// A dialog: style (WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT...), geometry in
// dialog units (the size is the client area), caption, font and items in tab order.
struct DialogTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
  std::u16string caption{};
  std::u16string fontName{};
  WORD pointSize = 8;
  std::vector<DialogItemTemplate> items{};
};

struct DialogResource {
  UINT id{};
  DialogTemplate dialog{};
};

struct ResourceSet {
  LANGID language = kDefaultLanguage;
  std::vector<StringResource> strings{};
  std::vector<IconResource> icons{};
  std::vector<MenuResource> menus{};
  std::vector<AcceleratorResource> accelerators{};
  std::vector<DialogResource> dialogs{};
};

void RegisterResources(HINSTANCE instance, const ResourceSet& resources);
// Drops every set of the instance (tests).
void UnregisterResources(HINSTANCE instance);

// The icon behind a handle from LoadIconW (for views); null for an unknown handle.
const IconResource* IconData(HICON icon);
// A stock icon of the platform (its id one of the IDI_* numbers), or null. Stock icons carry no
// pixels: each view draws them in its own style.
const IconResource* StockIcon(UINT id);

}  // namespace ombrix::ui

// Resource types for FindResourceW.
inline LPWSTR const RT_ICON = MAKEINTRESOURCE(3);
inline LPWSTR const RT_MENU = MAKEINTRESOURCE(4);
inline LPWSTR const RT_DIALOG = MAKEINTRESOURCE(5);
inline LPWSTR const RT_STRING = MAKEINTRESOURCE(6);
inline LPWSTR const RT_ACCELERATOR = MAKEINTRESOURCE(9);
inline LPWSTR const RT_GROUP_ICON = MAKEINTRESOURCE(14);

// Stock icons, for LoadIconW(nullptr, ...).
inline LPWSTR const IDI_APPLICATION = MAKEINTRESOURCE(32512);
inline LPWSTR const IDI_HAND = MAKEINTRESOURCE(32513);
inline LPWSTR const IDI_QUESTION = MAKEINTRESOURCE(32514);
inline LPWSTR const IDI_EXCLAMATION = MAKEINTRESOURCE(32515);
inline LPWSTR const IDI_ASTERISK = MAKEINTRESOURCE(32516);
inline LPWSTR const IDI_ERROR = IDI_HAND;
inline LPWSTR const IDI_WARNING = IDI_EXCLAMATION;
inline LPWSTR const IDI_INFORMATION = IDI_ASTERISK;

// Copies string id, cut to cchMax - 1 characters, terminated; returns the characters copied, 0 when
// the string is missing (the buffer then holds an empty string). cchMax 0: *(LPCWSTR*)buffer gets a
// read-only pointer to the string and the result is its length.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int cchMax);
// A null instance loads a stock icon (IDI_*).
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name);
HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name);
HACCEL CreateAcceleratorTableW(LPACCEL entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
BOOL DestroyIcon(HICON icon);
// A WM_KEYDOWN / WM_SYSKEYDOWN (virtual-key entries) or WM_CHAR (character entries) that matches
// an entry is consumed: WM_COMMAND (low word the command, high word 1) is sent to hwnd and the
// result is TRUE. The modifier state is the thread's key state as of the message (GetKeyState).
int TranslateAcceleratorW(HWND hwnd, HACCEL table, LPMSG msg);

// Dialog templates (and the other kinds) by handle: LockResource of a RT_DIALOG resource gives a
// const ombrix::ui::DialogTemplate*, as DialogBoxIndirectParamW takes it.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);

inline int LoadString(HINSTANCE instance, UINT id, LPWSTR buffer, int cchMax) { return LoadStringW(instance, id, buffer, cchMax); }
inline HICON LoadIcon(HINSTANCE instance, LPCWSTR name) { return LoadIconW(instance, name); }
inline HMENU LoadMenu(HINSTANCE instance, LPCWSTR name) { return LoadMenuW(instance, name); }
inline HACCEL LoadAccelerators(HINSTANCE instance, LPCWSTR name) { return LoadAcceleratorsW(instance, name); }
inline int TranslateAccelerator(HWND hwnd, HACCEL table, LPMSG msg) { return TranslateAcceleratorW(hwnd, table, msg); }
inline HRSRC FindResource(HMODULE module, LPCWSTR name, LPCWSTR type) { return FindResourceW(module, name, type); }
