// Setting a widget's label or value only when it changed, so a re-sync from the core does not
// redraw what already shows the same. View thread.
#pragma once

#include <FL/Fl_Widget.H>

#include <string>

namespace ombrix::ui::fltk {

inline void SetLabel(Fl_Widget& widget, const std::string& label) {
  const char* current = widget.label();
  if (current != nullptr && label == current) return;
  widget.copy_label(label.c_str());
  widget.redraw_label();
  widget.redraw();
}

}  // namespace ombrix::ui::fltk
