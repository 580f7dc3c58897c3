/*
 * Draws the frame first, then covers part of its top edge with the parent's colour and writes the
 * caption there, so the line looks interrupted.
 */
#include "platform/ui/fltk/group_box_widget.h"

#include <FL/fl_draw.H>

#include "platform/ui/fltk/dialog_font.h"
#include "platform/ui/fltk/label_text.h"
#include "platform/ui/fltk/view_context.h"
#include "platform/ui/fltk/widget_label.h"
#include "platform/ui/fltk/window_snapshot.h"

namespace ombrix::ui::fltk {

GroupBoxWidget::GroupBoxWidget() : Fl_Widget(0, 0, 1, 1) {
  labelfont(DialogTextFont().face);
  labelsize(DialogTextFont().size);
  set_flag(SHORTCUT_LABEL);
}

void GroupBoxWidget::Sync(const WindowSnapshot& state) { SetLabel(*this, LabelFromText(state.text)); }

void GroupBoxWidget::draw() {
  // The top line runs about mid-height of the caption: at size 12 it lies 6 pixels below y(). The
  // frame's height shrinks by the same amount, keeping its bottom edge in place.
  const int top = y() + DialogTextFont().size / 2;
  fl_draw_box(FL_ENGRAVED_FRAME, x(), top, w(), h() - (top - y()), color());
  if (label() == nullptr || *label() == '\0') return;
  fl_font(labelfont(), labelsize());
  int textWidth = 0;
  int textHeight = 0;
  fl_measure(label(), textWidth, textHeight, 0);
  const int textX = x() + 8;
  fl_color(parent() != nullptr ? parent()->color() : kDialogColor);
  fl_rectf(textX - 2, y(), textWidth + 4, textHeight);
  draw_label(textX, y(), textWidth, textHeight, FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
}

}  // namespace ombrix::ui::fltk
