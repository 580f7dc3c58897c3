// The status bar "msctls_statusbar32": a strip along the bottom of its parent, divided into parts
// that each show one line of text. The model (part edges, texts, drawing types) lives in the
// core; the view draws each part sunken, with its text at the dialog font.
//
// Placement: at creation and on every WM_SIZE it receives, the bar places itself along its
// parent's bottom edge, across the parent's whole client width, at kStatusBarHeight. A parent
// that changes size forwards its WM_SIZE to the bar, as on the platform.
//
// Text: SB_SETTEXTW sets one part; WM_SETTEXT sets part 0. WM_GETTEXT (and GetWindowText, also
// from other threads) answers every part's text joined by tabs, so that one read from outside
// sees the whole line; with a single part that is part 0's text, as on the platform.
//
// Owner thread of the bar, as any window; reads of the window text from any thread.
#pragma once

#include "platform/ui/message.h"
#include "platform/win/types.h"

inline constexpr WCHAR STATUSCLASSNAMEW[] = u"msctls_statusbar32";
inline constexpr const WCHAR* STATUSCLASSNAME = STATUSCLASSNAMEW;

// Height of the bar in pixels: a line of the dialog font and the parts' borders.
constexpr int kStatusBarHeight = 22;
// The most parts SB_SETPARTS accepts.
constexpr int kStatusBarMaxParts = 256;

constexpr DWORD SBARS_SIZEGRIP = 0x0100;

// SB_SETPARTS: wParam the count (1..256), lParam an array of that many right edges in client
// pixels; -1 extends a part to the bar's right end. TRUE, or FALSE (nothing changed) for a bad
// count or a null array. Texts of parts that remain are kept.
constexpr UINT SB_SETPARTS = WM_USER + 4;
// SB_GETPARTS: wParam the array's size, lParam the array (may be null); fills at most that many
// right edges and answers the number of parts.
constexpr UINT SB_GETPARTS = WM_USER + 6;
// SB_GETRECT: wParam the part, lParam a RECT that receives its rectangle in client pixels.
// FALSE for a part that does not exist or a null RECT.
constexpr UINT SB_GETRECT = WM_USER + 10;
// SB_SETTEXTW: LOBYTE(wParam) the part, HIBYTE(LOWORD(wParam)) its drawing type (SBT_*), lParam
// the text (null: empty). TRUE, or FALSE for a part that does not exist.
constexpr UINT SB_SETTEXTW = WM_USER + 11;
// SB_GETTEXTLENGTHW: wParam the part; MAKELONG(length, type), 0 for a part that does not exist.
constexpr UINT SB_GETTEXTLENGTHW = WM_USER + 12;
// SB_GETTEXTW: wParam the part, lParam a buffer of at least length + 1 characters (the buffer
// has no size: ask SB_GETTEXTLENGTHW first; null only measures). MAKELONG(length, type).
constexpr UINT SB_GETTEXTW = WM_USER + 13;
constexpr UINT SB_SETTEXT = SB_SETTEXTW;
constexpr UINT SB_GETTEXT = SB_GETTEXTW;
constexpr UINT SB_GETTEXTLENGTH = SB_GETTEXTLENGTHW;

// Drawing types of a part.
constexpr WORD SBT_NOBORDERS = 0x0100;  // drawn flat, without the sunken border
constexpr WORD SBT_POPOUT = 0x0200;     // drawn raised

// A status bar of parent with the style as given (WS_CHILD | WS_VISIBLE as a rule), text for
// part 0 and control ID; null when it cannot be created.
HWND CreateStatusWindowW(LONG style, LPCWSTR text, HWND parent, UINT id);
