// A window of any other class: a plain area in its class's background colour that shows the
// newest frame presented to it, scaled to its size, and holds its own child windows' widgets.
#pragma once

#include <FL/Fl_Group.H>

#include "platform/ui/fltk/child_widget.h"
#include "platform/ui/fltk/frame_painter.h"
#include "platform/ui/fltk/view_context.h"

namespace ombrix::ui::fltk {

class PanelWidget : public Fl_Group, public ChildWidget {
 public:
  PanelWidget(HWND hwnd, ViewContext& context);
  Fl_Widget* AsWidget() override { return this; }
  void Sync(const WindowSnapshot& state) override;
  Fl_Group* ChildGroup() override { return this; }
  void draw() override;

 private:
  HWND hwnd_;
  ViewContext& context_;
  FramePainter painter_;
};

}  // namespace ombrix::ui::fltk
