// One top-level window of the core as an FLTK window, with a widget for each of its child windows.
//
// Lifetime: made by the view when the core shows a top-level window, deleted when the core
// destroys it or the view ends; it owns (through FLTK) every widget inside. The window's own close
// button is the core's PressCloseBox. While the core has the window disabled (its modal dialog
// runs) it still draws but takes no input. The window manager places it (a dialog is proposed a
// place over its owner before it first shows) and the view never moves it afterwards, so the core's
// position and the X window's may differ. Sizes go both ways: the core's size is given to the X
// window, and an ordinary window that the user resizes or maximises tells the core its new client
// size and state (input::ResizeFrame, queued as a gesture) together, as one WM_SIZE: a window manager
// that announces a maximise before it configures the new size has that state held until the size
// arrives, so the program never sees SIZE_MAXIMIZED with the old size. Dialogs keep fixed sizes.
// View thread only; Reconcile never inside FLTK dispatch.
#pragma once

#include <FL/Fl_Double_Window.H>

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/ui/fltk/child_widget.h"
#include "platform/ui/fltk/frame_painter.h"
#include "platform/ui/fltk/view_context.h"
#include "platform/ui/fltk/widget_kind.h"
#include "platform/ui/fltk/window_manager_hints.h"

namespace ombrix::ui::fltk {

class TopWindow : public Fl_Double_Window {
 public:
  TopWindow(HWND hwnd, ViewContext& context);
  ~TopWindow() override;

  HWND Hwnd() const { return hwnd_; }
  bool Enabled() const { return enabled_; }
  bool Contains(HWND child) const { return entries_.count(child) != 0; }
  // The widget drawing a child window, or null.
  Fl_Widget* WidgetOf(HWND child) const;

  // Reads the window and its child windows again and brings title, geometry, visibility and every
  // widget in line: new children get widgets, vanished ones lose theirs. Handles in `destroyed`
  // are treated as gone even while the core is still destroying them.
  void Reconcile(const std::unordered_set<HWND>& destroyed);
  // Opens popup `position` of the command bar `bar` in this window; false when it has no such bar.
  // Runs the menu's own loop until the menu closes.
  bool OpenMenu(HWND bar, int position);

  int handle(int event) override;
  void draw() override;
  // FLTK's: the window manager configured the window (or the view sized it).
  void resize(int x, int y, int width, int height) override;
  // The window manager may have changed the maximised state (a _NET_WM_STATE change).
  void WindowStateMayHaveChanged();

 private:
  struct Entry {
    WidgetKind kind;
    HWND parent;
    ChildWidget* child;  // owned by its FLTK group
  };

  void SyncTitle(const std::string& title);
  void SyncGeometry(const WindowSnapshot& state);
  void ApplySizeRange();
  // Tells the core the frame's client size and maximised state when they differ from the last
  // told or taken from the core.
  void ReportFrame();
  void ReportFrame(bool maximized);
  // The state changed ahead of the size that goes with it: held until that size (or a time-out).
  void AwaitSizeOfNewState();
  static void OnSizeOfNewStateOverdue(void* window);
  void ShowFirstTime(const WindowSnapshot& state);
  void ReconcileChildren(HWND parent, Fl_Group& group, POINT origin, const std::unordered_set<HWND>& destroyed,
                         std::unordered_set<HWND>& seen);
  Entry& EntryFor(HWND hwnd, HWND parent, WidgetKind kind, Fl_Group& group);
  // Deletes the child's widget (and so those of its descendants) and forgets them all.
  void Drop(HWND hwnd);
  void Forget(HWND hwnd);
  void SyncFocus();
  static void OnCloseButton(Fl_Widget* widget, void*);

  HWND hwnd_;
  ViewContext& context_;
  bool enabled_ = true;
  FrameHints frameHints_;  // as given at the first show
  bool resizable_ = false;
  bool sizingFromCore_ = false;  // inside SyncGeometry's own resize
  struct FrameState {
    int w = 0, h = 0;
    bool maximized = false;
    bool operator==(const FrameState&) const = default;
  };
  FrameState coreFrame_;            // as the core last had it, taken or told
  bool awaitingStateSize_ = false;  // a new maximised state waits for its size
  std::unordered_map<HWND, Entry> entries_;
  FramePainter painter_;
};

}  // namespace ombrix::ui::fltk
