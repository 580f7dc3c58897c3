/*
 * A group that paints its window's latest frame as background, or its class colour when no frame
 * can be painted, with the children on top.
 */
#include "platform/ui/fltk/panel_widget.h"

#include "platform/ui/fltk/class_colour.h"
#include "platform/ui/fltk/window_snapshot.h"

namespace ombrix::ui::fltk {

PanelWidget::PanelWidget(HWND hwnd, ViewContext& context) : Fl_Group(0, 0, 1, 1), hwnd_(hwnd), context_(context) {
  box(FL_FLAT_BOX);
  // The Fl_Group constructor makes itself the current group; without end(), widgets created next
  // would become its children.
  end();
  resizable(nullptr);
}

void PanelWidget::Sync(const WindowSnapshot& state) {
  const Fl_Color inherited = parent() != nullptr ? parent()->color() : kDialogColor;
  const Fl_Color background = ClassBackground(state.hwnd, inherited);
  if (color() != background) {
    color(background);
    redraw();
  }
}

void PanelWidget::draw() {
  // With only child damage the background is skipped, as repainting it would cover children that
  // are not redrawn.
  if (damage() & ~FL_DAMAGE_CHILD) {
    const Frame* frame = context_.FrameOf(hwnd_);
    if (frame == nullptr || !painter_.Paint(*frame, x(), y(), w(), h())) draw_box();
  }
  draw_children();
}

}  // namespace ombrix::ui::fltk
