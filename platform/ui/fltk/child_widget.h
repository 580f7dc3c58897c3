// One child window drawn as an FLTK widget.
//
// The widget belongs to the FLTK group it is added to (a top-level window or a panel) and is
// deleted by whoever removes it there (TopWindow). Place and Sync re-read nothing themselves:
// they show the snapshot and the control model the caller reads. View thread only, never inside
// FLTK event dispatch for Place and Sync.
#pragma once

class Fl_Group;
class Fl_Widget;

namespace ombrix::ui::fltk {

struct WindowSnapshot;

class ChildWidget {
 public:
  virtual ~ChildWidget() = default;
  virtual Fl_Widget* AsWidget() = 0;
  // Geometry, visibility and enabled state; the default puts the widget at the window's rectangle.
  virtual void Place(const WindowSnapshot& state);
  // The control's text and model (check state, items, range...), read from the core.
  virtual void Sync(const WindowSnapshot& state) = 0;
  // The group that holds the widgets of this window's own children; null for controls, whose
  // inner windows (if the core has any) are drawn by the control itself.
  virtual Fl_Group* ChildGroup() { return nullptr; }
  // The widget that shows the keyboard focus when the core gives this window the focus.
  virtual Fl_Widget* FocusTarget() { return AsWidget(); }
};

}  // namespace ombrix::ui::fltk
