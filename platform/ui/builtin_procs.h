// Internal: window procedures of the core's own classes, and what the input entry points do to
// them beyond messages (a user's drag, list selection). Owner thread of the control.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "platform/win/types.h"

namespace ombrix::ui::detail {

LRESULT ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TrackbarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CommandBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT StatusBarProc(HWND, UINT, WPARAM, LPARAM);

// Kinds of built-in windows, for the input entry points.
enum class ControlKind { None, Button, Static, Edit, ComboBox, Trackbar, CommandBar, StatusBar, Dialog };
ControlKind KindOf(HWND hwnd);

bool TrackbarThumbTrack(HWND trackbar, LONG position);
bool TrackbarThumbRelease(HWND trackbar);
bool ComboShowList(HWND combo, bool show);
bool ComboUserSelect(HWND combo, int index);

// The pointer in an edit's text at a character position: a press (with Shift, one that extends
// the selection), a move while the left button is held, its release, a double press and a middle
// press. False for a window that is no edit.
enum class EditPointerGesture { Press, ShiftPress, Move, Release, DoublePress, MiddlePress };
bool EditPointer(HWND edit, EditPointerGesture gesture, size_t position);

// The text limit that EM_LIMITTEXT and CB_LIMITTEXT set: 0 asks for as good as none.
constexpr size_t kUnlimitedText = 0x7FFFFFFE;
constexpr size_t TextLimit(WPARAM requested) { return requested == 0 ? kUnlimitedText : static_cast<size_t>(requested); }

}  // namespace ombrix::ui::detail
