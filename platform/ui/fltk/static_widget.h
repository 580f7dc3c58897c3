// Static text (left, centred or right, wrapped, top-aligned as dialogs show it) or, for SS_ICON,
// a small information mark. A static with SS_NOTIFY passes clicks to the core. A one-line label
// too wide for its control is drawn up to two pixels smaller instead of wrapping.
#pragma once

#include <FL/Fl_Box.H>

#include "platform/ui/fltk/child_widget.h"
#include "platform/ui/fltk/view_context.h"

namespace ombrix::ui::fltk {

class StaticWidget : public Fl_Box, public ChildWidget {
 public:
  StaticWidget(HWND hwnd, ViewContext& context, bool icon);
  Fl_Widget* AsWidget() override { return this; }
  void Sync(const WindowSnapshot& state) override;
  int handle(int event) override;
  void draw() override;

 private:
  void FitOneLineLabel();

  HWND hwnd_;
  ViewContext& context_;
  bool icon_;
  bool notify_ = false;
};

}  // namespace ombrix::ui::fltk
