// Static text (left, centred or right, wrapped, top-aligned as dialogs show it) or, for SS_ICON,
// the icon set with STM_SETICON (stock icons as this view draws them). A static with SS_NOTIFY
// passes clicks to the core. A one-line label a little too wide for its control runs on past its
// edge at the font's size (a label laid out for a narrower face), rather than shrink or wrap.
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
  void KeepOneLineLabelUnwrapped();

  HWND hwnd_;
  ViewContext& context_;
  bool icon_;
  bool notify_ = false;
  UINT iconId_ = 0;  // the shown icon's resource number; 0 for none
};

}  // namespace ombrix::ui::fltk
