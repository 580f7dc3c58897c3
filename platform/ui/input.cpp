// The input entry points: a user's gestures as calls on the core.
#include "platform/ui/input.h"

#include "platform/ui/builtin_procs.h"
#include "platform/ui/command_bar.h"
#include "platform/ui/controls.h"
#include "platform/ui/menu.h"
#include "platform/ui/menu_table.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"
#include "platform/ui/window_table.h"

using namespace ombrix::ui::detail;

namespace ombrix::ui::input {
namespace {

// Packs the middle of the client area as mouse messages carry it, x in the low word and y in the
// high word. A client rectangle starts at 0,0, so right and bottom are its width and height: 101
// by 21 gives (50, 10).
LPARAM Centre(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return MAKELPARAM(static_cast<WORD>(r.right / 2), static_cast<WORD>(r.bottom / 2));
}

struct KeyMessage {
  UINT down, up;
};

// Alt turns key messages into their system forms.
KeyMessage KeyMessagesFor(bool alt) { return alt ? KeyMessage{WM_SYSKEYDOWN, WM_SYSKEYUP} : KeyMessage{WM_KEYDOWN, WM_KEYUP}; }

// Buttons, trackbars, labels and bars take keys, not text: a space typed there is a key press.
bool TakesText(HWND hwnd) {
  switch (KindOf(hwnd)) {
    case ControlKind::Button:
    case ControlKind::Trackbar:
    case ControlKind::Static:
    case ControlKind::CommandBar:
    case ControlKind::StatusBar:
    case ControlKind::Dialog:
      return false;
    case ControlKind::Edit:
    case ControlKind::ComboBox:
    // A window of no built-in kind counts as taking text; its own procedure decides what to do
    // with WM_CHAR.
    case ControlKind::None:
      return true;
  }
  return true;
}

// Repeat count 1 in the low word, plus bits 30 (the key was down before) and 31 (it is being
// released), as WM_KEYUP carries them.
constexpr LPARAM kKeyUpFlags = static_cast<LPARAM>(0xC0000001u);
// Bit 29 of a key message's lParam: Alt is held while the key is pressed.
constexpr LPARAM kAltContext = 0x20000000;

}  // namespace

BOOL Click(HWND control) {
  if (!IsUsable(control)) return FALSE;
  switch (KindOf(control)) {
    case ControlKind::Button:
      SetFocus(control);
      SendMessageW(control, BM_CLICK, 0, 0);
      return TRUE;
    case ControlKind::Edit:
    case ControlKind::ComboBox:
    case ControlKind::Trackbar:
      SetFocus(control);
      return TRUE;
    case ControlKind::Static:
      // Without SS_NOTIFY a label does not react to the mouse, so the click is refused and nothing
      // is sent.
      if (!(GetWindowLongW(control, GWL_STYLE) & SS_NOTIFY)) return FALSE;
      SendMessageW(control, WM_LBUTTONUP, 0, Centre(control));
      return TRUE;
    case ControlKind::CommandBar:
    case ControlKind::StatusBar:
    case ControlKind::Dialog:
      return FALSE;
    case ControlKind::None:
      SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, Centre(control));
      SendMessageW(control, WM_LBUTTONUP, 0, Centre(control));
      return TRUE;
  }
  return FALSE;
}

// Finds the menu first, since the command goes to a different window for each source: for a
// command bar to its parent, otherwise to the window itself, whose own menu comes before that of a
// command bar found in it. The command is posted, so TRUE means it was queued, not that it has
// been handled.
BOOL ClickMenuItem(HWND window, UINT commandId) {
  if (!IsUsable(window)) return FALSE;
  HWND owner = window;
  HMENU menu = nullptr;
  if (KindOf(window) == ControlKind::CommandBar) {
    menu = CommandBar_GetMenu(window, 0);
    owner = GetParent(window);
  } else if (!(menu = GetMenu(window))) {
    menu = CommandBar_GetMenu(FindCommandBar(window), 0);
  }
  if (!menu || !owner || !HasEnabledCommand(menu, commandId)) return FALSE;
  return PostMessageW(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(commandId), 0), 0);
}

BOOL TypeText(std::u16string_view text) {
  HWND focus = GetFocus();
  if (!focus || !IsUsable(focus) || !TakesText(focus)) return FALSE;
  // The focus is read once, so the whole text goes to the same window even if a handler moves the
  // focus midway. Characters are UTF-16 units: one outside the basic plane arrives as two WM_CHAR
  // messages.
  for (char16_t c : text) SendMessageW(focus, WM_CHAR, c, 1);
  return TRUE;
}

BOOL PressKey(UINT virtualKey, UINT modifiers) {
  HWND target = GetFocus();
  if (!target) target = GetActiveWindow();
  if (!target || !IsUsable(target)) return FALSE;
  struct Modifier {
    UINT bit, vk;
  };
  // Pressed in this order and released in reverse, as nested keys are: Ctrl+Shift+S posts Ctrl,
  // Shift and S down, then S, Shift and Ctrl up.
  static constexpr Modifier kModifiers[] = {
      {MOD_KEY_CONTROL, VK_CONTROL}, {MOD_KEY_SHIFT, VK_SHIFT}, {MOD_KEY_ALT, VK_MENU}};
  // F10 is a system key like Alt: it serves the menu bar.
  const bool altHeld = (modifiers & MOD_KEY_ALT) != 0;
  const KeyMessage keys = KeyMessagesFor(altHeld || virtualKey == VK_F10);
  // Follows Alt alone: F10 by itself goes out as a system key with the context bit clear.
  const LPARAM context = altHeld ? kAltContext : 0;
  for (const Modifier& m : kModifiers) {
    if (modifiers & m.bit) PostMessageW(target, m.vk == VK_MENU ? WM_SYSKEYDOWN : keys.down, m.vk, 1 | context);
  }
  PostMessageW(target, keys.down, virtualKey, 1 | context);
  PostMessageW(target, keys.up, virtualKey, kKeyUpFlags | context);
  for (auto it = std::rbegin(kModifiers); it != std::rend(kModifiers); ++it) {
    // Alt stands last in the table, so it is the first modifier released; the context bit is
    // therefore left out of these releases.
    if (modifiers & it->bit) PostMessageW(target, it->vk == VK_MENU ? WM_KEYUP : keys.up, it->vk, kKeyUpFlags);
  }
  return TRUE;
}

BOOL DragTrackbar(HWND trackbar, std::initializer_list<LONG> positions) {
  if (positions.size() == 0 || KindOf(trackbar) != ControlKind::Trackbar) return FALSE;
  // Positions 10, 20, 30 make three thumb moves and then one release, which takes no position
  // because the thumb is already at 30.
  for (LONG position : positions)
    if (!MoveTrackbarThumb(trackbar, position)) return FALSE;
  return ReleaseTrackbarThumb(trackbar);
}

BOOL MoveTrackbarThumb(HWND trackbar, LONG position) {
  if (!IsUsable(trackbar)) return FALSE;
  // Only the first move of a drag has to take the focus; later ones find it there and cause no
  // further focus messages.
  if (GetFocus() != trackbar) SetFocus(trackbar);
  return TrackbarThumbTrack(trackbar, position) ? TRUE : FALSE;
}

BOOL ReleaseTrackbarThumb(HWND trackbar) {
  return IsUsable(trackbar) && TrackbarThumbRelease(trackbar) ? TRUE : FALSE;
}

BOOL OpenComboList(HWND combo) { return IsUsable(combo) && ComboShowList(combo, true) ? TRUE : FALSE; }
BOOL CloseComboList(HWND combo) { return IsUsable(combo) && ComboShowList(combo, false) ? TRUE : FALSE; }
BOOL SelectComboItem(HWND combo, int index) { return IsUsable(combo) && ComboUserSelect(combo, index) ? TRUE : FALSE; }

BOOL PressInText(HWND edit, size_t position, UINT modifiers) {
  // Shift is the only modifier looked at; the others leave it a plain press.
  const auto gesture = (modifiers & MOD_KEY_SHIFT) ? EditPointerGesture::ShiftPress : EditPointerGesture::Press;
  return IsUsable(edit) && EditPointer(edit, gesture, position) ? TRUE : FALSE;
}
BOOL DragInText(HWND edit, size_t position) {
  return IsUsable(edit) && EditPointer(edit, EditPointerGesture::Move, position) ? TRUE : FALSE;
}
BOOL ReleaseInText(HWND edit) { return IsUsable(edit) && EditPointer(edit, EditPointerGesture::Release, 0) ? TRUE : FALSE; }
BOOL DoublePressInText(HWND edit, size_t position) {
  return IsUsable(edit) && EditPointer(edit, EditPointerGesture::DoublePress, position) ? TRUE : FALSE;
}
BOOL MiddlePressInText(HWND edit, size_t position) {
  return IsUsable(edit) && EditPointer(edit, EditPointerGesture::MiddlePress, position) ? TRUE : FALSE;
}

BOOL Focus(HWND control) {
  if (!IsUsable(control)) return FALSE;
  SetFocus(control);
  // Read back because a handler run by the focus change may send the focus elsewhere, which counts
  // as failure.
  return GetFocus() == control ? TRUE : FALSE;
}

BOOL PressCloseBox(HWND window) {
  if (!IsUsable(window)) return FALSE;
  if (KindOf(window) == ControlKind::CommandBar) {
    if (!CommandBarHasCloseBox(window)) return FALSE;
    SendMessageW(GetParent(window), WM_CLOSE, 0, 0);
    return TRUE;
  }
  // GetParent also returns the owner of an owned top-level window, so the style is tested too: a
  // dialog with an owner can be closed, a child window cannot.
  if (GetParent(window) && (GetWindowLongW(window, GWL_STYLE) & WS_CHILD)) return FALSE;
  SendMessageW(window, WM_CLOSE, 0, 0);
  return TRUE;
}

BOOL ResizeFrame(HWND window, int width, int height, FrameState state) {
  if (width <= 0 || height <= 0 || !IsWindow(window) || (GetWindowLongW(window, GWL_STYLE) & WS_CHILD)) return FALSE;
  const bool maximized = state == FrameState::Maximized;
  // The result is empty when the window is gone by now, and otherwise tells whether the maximised
  // state differs from before. The test below is for the empty case, not for an unchanged state.
  const auto stateChanged = WithWindow(window, [&](WindowData& w) {
    const bool was = (w.style & WS_MAXIMIZE) != 0;
    w.style = maximized ? (w.style | WS_MAXIMIZE) : (w.style & ~WS_MAXIMIZE);
    return was != maximized;
  });
  if (!stateChanged) return FALSE;
  RECT client{};
  GetClientRect(window, &client);
  if (client.right != width || client.bottom != height) {
    // SetWindowPos sends WM_SIZE with the code of the state just set.
    return SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Same size but a new state: no resize happens to announce it, so WM_SIZE is sent here. When
  // neither changed, nothing is sent and the call still succeeds.
  if (*stateChanged) {
    SendMessageW(window, WM_SIZE, maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                 MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
  }
  return TRUE;
}

}  // namespace ombrix::ui::input
