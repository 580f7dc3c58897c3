/*
 * Brings a widget in line with a window snapshot and touches only what differs, so repeated syncs
 * cause no needless redraws.
 */
#include "platform/ui/fltk/child_widget.h"

#include <FL/Fl_Widget.H>

#include "platform/ui/fltk/window_snapshot.h"

namespace ombrix::ui::fltk {

void ChildWidget::Place(const WindowSnapshot& state) {
  Fl_Widget* widget = AsWidget();
  if (widget->x() != state.x || widget->y() != state.y || widget->w() != state.width || widget->h() != state.height) {
    widget->resize(state.x, state.y, state.width, state.height);
  }
  // visible() and active() read the widget's own flags, so a hidden or disabled parent does not
  // affect these comparisons.
  if (state.shown && !widget->visible()) widget->show();
  if (!state.shown && widget->visible()) widget->hide();
  if (state.enabled && !widget->active()) widget->activate();
  if (!state.enabled && widget->active()) widget->deactivate();
}

}  // namespace ombrix::ui::fltk
