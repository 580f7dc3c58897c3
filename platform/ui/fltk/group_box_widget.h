// A group box: an etched frame with its caption cut into the top edge.
#pragma once

#include <FL/Fl_Widget.H>

#include "platform/ui/fltk/child_widget.h"

namespace ombrix::ui::fltk {

class GroupBoxWidget : public Fl_Widget, public ChildWidget {
 public:
  GroupBoxWidget();
  Fl_Widget* AsWidget() override { return this; }
  void Sync(const WindowSnapshot& state) override;
  void draw() override;
};

}  // namespace ombrix::ui::fltk
