// What the view tells the window manager about a top-level window, beside FLTK's own hints: the
// window it belongs to (WM_TRANSIENT_FOR), whether it is a dialog (_NET_WM_WINDOW_TYPE), its icon
// (_NET_WM_ICON, from the window class's icon resource) and where it first appears. The window
// manager places ordinary windows itself; a dialog starts centred over its owner, or on the screen
// without one. Position is only ever proposed before the first show, never forced afterwards.
//
// Stateless functions; view thread (FLTK and Xlib calls).
#pragma once

#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <optional>

#include "platform/ui/fltk/window_snapshot.h"

namespace ombrix::ui::fltk {

// The kind of top-level window the window manager sees.
enum class TopLevelKind { Normal, Dialog };
TopLevelKind KindOfTopLevel(const WindowSnapshot& state, HWND owner);

// Whether the user may resize it: an ordinary top-level window (on a desktop the program's main
// window is resized and maximised as any other), or any window with a sizing frame.
bool IsResizable(TopLevelKind kind, DWORD style);

// The smallest client area the user may drag a resizable window to: room for a command bar's
// menu titles and a small picture below them. A window that starts smaller keeps its own size.
struct Extent {
  int w = 0, h = 0;
};
constexpr Extent kMinimumResizableClient{320, 240};
Extent MinimumClient(int width, int height);

// The width a fixed-size dialog's X window needs so the window manager's title bar shows its whole
// title beside its icon and buttons (which some window managers draw whatever the frame hints
// say): the title in a bold face of the usual title size plus a reserve for them. The dialog's
// content keeps the template's size at the window's left; the rest is dialog background.
int TitleRoomWidth(const char* title);

// Whether the window manager shows the window maximised (_NET_WM_STATE maximised both ways).
// Shown windows; false otherwise.
bool IsMaximized(Fl_Window& window);
// Whether an X property change of this window may have changed that state.
bool IsWindowStateChange(const XEvent& event);

// The first position of a window of this size: centred over the owner's frame when it has one,
// centred in `screen` for a dialog without an owner, none for an ordinary window (the window
// manager places it). Positions are kept on the screen.
struct Area {
  int x = 0, y = 0, w = 0, h = 0;
};
std::optional<Area> FirstPlacement(TopLevelKind kind, const std::optional<Area>& owner, Area screen, int width, int height);

// The icon of the window's class as FLTK takes it (given to the window before it is shown), or
// nothing when the class has none.
void GiveClassIcon(Fl_Window& window, HWND hwnd);

// What the frame offers: a dialog has no minimize or maximize button and belongs to its owner
// (null: to no window); a window that cannot be resized has no maximize button or resize handles.
struct FrameHints {
  TopLevelKind kind = TopLevelKind::Normal;
  bool resizable = false;
  Fl_Window* owner = nullptr;
};
// After the first show, and again whenever FLTK has rewritten its own hints (size_range does).
void ApplyFrameHints(Fl_Window& window, const FrameHints& hints);
// Right after the first show of a dialog: its type and owner, as the window manager first sees it.
void MapAsDialog(Fl_Window& window, Fl_Window* owner);

// The window's title as UTF-8 in WM_NAME too (FLTK writes it there as Latin-1 text). Shown windows.
void NameWindow(Fl_Window& window, const char* title);

}  // namespace ombrix::ui::fltk
