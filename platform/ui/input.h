// The input entry points: what a user's mouse and keyboard do, as calls on the windowing core.
//
// The display view turns real input into these calls, and tests make the same calls, so a test
// of a dialog is a test of what a click does. Each call acts as the user's gesture would: it may
// send or post messages (WM_COMMAND notifications, WM_HSCROLL, WM_KEYDOWN/WM_CHAR, WM_CLOSE) and
// returns after the core has handled what the gesture sends synchronously. Posted messages are
// handled by the target thread's message loop (a running modal dialog's loop included).
//
// Threads: call on the thread that owns the window (the UI thread). Each returns FALSE when the
// window does not exist, is disabled or hidden, or does not take that gesture.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "platform/win/types.h"

namespace ombrix::ui::input {

// Modifier bits for PressKey.
constexpr UINT MOD_KEY_CONTROL = 0x1;
constexpr UINT MOD_KEY_SHIFT = 0x2;
constexpr UINT MOD_KEY_ALT = 0x4;

// A press and release of the left button on a control: push buttons notify BN_CLICKED, automatic
// check boxes toggle and notify, plain check boxes only notify; a click on an edit or combo box
// takes the focus.
BOOL Click(HWND control);
// Chooses a menu item of the window's menu (or its command bar's menu) by command: WM_COMMAND to
// the window with the item's ID. FALSE when no such enabled item exists.
BOOL ClickMenuItem(HWND window, UINT commandId);
// Types text into the focused control, one character at a time (an edit, a combo's edit field).
// FALSE when the focus takes keys rather than text (a button, a trackbar, a dialog).
BOOL TypeText(std::u16string_view text);
// Presses and releases a virtual key with modifiers on the focused window (or the active window):
// goes through the thread's message queue, so accelerators see it first. Alt and F10 make system
// key messages; the default window procedure opens the command bar's menu for F10 and for Alt with
// a menu title's mnemonic.
BOOL PressKey(UINT virtualKey, UINT modifiers = 0);
// Drags a trackbar's thumb through the positions: WM_HSCROLL with TB_THUMBTRACK for each position,
// then TB_THUMBPOSITION at the last and TB_ENDTRACK.
BOOL DragTrackbar(HWND trackbar, std::initializer_list<LONG> positions);
// The two halves of a drag, for a view that follows a real mouse: each move of the held thumb is
// one TB_THUMBTRACK; the release sends TB_THUMBPOSITION and TB_ENDTRACK at the thumb's position.
BOOL MoveTrackbarThumb(HWND trackbar, LONG position);
BOOL ReleaseTrackbarThumb(HWND trackbar);
// Opens or closes a combo box's list (CBN_DROPDOWN / CBN_CLOSEUP); SelectComboItem chooses an item
// of the open or closed list as a user would (CBN_SELCHANGE, then close-up if it was open).
BOOL OpenComboList(HWND combo);
BOOL CloseComboList(HWND combo);
BOOL SelectComboItem(HWND combo, int index);
// The pointer in an edit's text, at a character position (0 before the first character; the
// view finds the boundary nearest the pointer). A press takes the focus and puts the caret there,
// with Shift it extends the selection; each move while the button is held selects from the press
// to there; the release makes the selection the primary selection, as does a double press, which
// selects the word there. A middle press puts the caret there and pastes the primary selection.
BOOL PressInText(HWND edit, size_t position, UINT modifiers = 0);
BOOL DragInText(HWND edit, size_t position);
BOOL ReleaseInText(HWND edit);
BOOL DoublePressInText(HWND edit, size_t position);
BOOL MiddlePressInText(HWND edit, size_t position);
// Moves the keyboard focus (WM_KILLFOCUS / WM_SETFOCUS, CBN_KILLFOCUS / CBN_SETFOCUS).
BOOL Focus(HWND control);
// Presses a top-level window's close box: WM_CLOSE to the window.
BOOL PressCloseBox(HWND window);

// How the user left a top-level window's frame: dragged to a size, or maximised.
enum class FrameState { Restored, Maximized };
// The user resized a top-level window's frame (by a drag, or by maximising or restoring it) to a
// client area of width x height. The core's size follows, its position stays (the window manager
// owns the place on a desktop); WS_MAXIMIZE follows the state, and WM_SIZE (SIZE_RESTORED or
// SIZE_MAXIMIZED, the client size in lParam) goes to the window when its size or state changed.
// Works while the window is disabled, as a frame is resized whatever its modal dialog does.
// FALSE for a child window, an unknown handle, or a size that is not positive.
BOOL ResizeFrame(HWND window, int width, int height, FrameState state);

}  // namespace ombrix::ui::input
