// The command bar: a menu bar with the popups and items of the bar's menu, and the close box at
// the right end. Choosing an item is the core's ClickMenuItem on the bar's parent; the close box
// is its PressCloseBox. The keys that open a popup reach the core first (accelerators win), which
// asks the view to open it. The menu is read again at each sync and before a popup opens, so enabled
// and checked states are current.
#pragma once

#include <FL/Fl_Group.H>

#include "platform/ui/fltk/child_widget.h"
#include "platform/ui/fltk/view_context.h"

namespace ombrix::ui::fltk {

class CommandBarWidget : public Fl_Group, public ChildWidget {
 public:
  CommandBarWidget(HWND hwnd, ViewContext& context);
  Fl_Widget* AsWidget() override { return this; }
  void Place(const WindowSnapshot& state) override;
  void Sync(const WindowSnapshot& state) override;
  // Opens the popup at bar position `position` (Alt+mnemonic, F10); runs the menu's loop until it
  // closes. False when there is no such enabled popup.
  bool OpenPopup(int position);

 private:
  class MenuBar;
  class CloseBox;

  void LayOut();

  HWND hwnd_;
  MenuBar* menuBar_;
  CloseBox* closeBox_;
};

}  // namespace ombrix::ui::fltk
