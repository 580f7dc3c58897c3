/*
 * Mirrors a core button in an FLTK widget: Sync copies in its text and check state, and handle
 * queues a click without touching the mark. A new state shows only at a later Sync. Radio buttons
 * keep the inherited drawing; check boxes paint their own square, label and focus.
 */
#include "platform/ui/fltk/check_box_widget.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "platform/ui/fltk/dialog_font.h"
#include "platform/ui/fltk/label_text.h"
#include "platform/ui/fltk/widget_label.h"
#include "platform/ui/fltk/window_snapshot.h"
#include "platform/ui/input.h"

namespace ombrix::ui::fltk {

CheckBoxWidget::CheckBoxWidget(HWND hwnd, ViewContext& context, bool radio)
    : Fl_Light_Button(0, 0, 1, 1), hwnd_(hwnd), radio_(radio), context_(context) {
  box(FL_NO_BOX);
  down_box(radio ? FL_ROUND_DOWN_BOX : FL_DOWN_BOX);
  selection_color(FL_FOREGROUND_COLOR);
  labelfont(DialogTextFont().face);
  labelsize(DialogTextFont().size);
  align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
}

void CheckBoxWidget::Sync(const WindowSnapshot& state) {
  SetLabel(*this, LabelFromText(state.text));
  // BST_INDETERMINATE also counts as checked, since only BST_UNCHECKED gives 0.
  const int checked = SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_UNCHECKED ? 0 : 1;
  if (value() != checked) value(checked);
}

int CheckBoxWidget::handle(int event) {
  switch (event) {
    case FL_PUSH:
    case FL_DRAG:
      // Taking the push makes FLTK send the release here too; the base class, which would flip the
      // value, sees neither.
      return 1;
    case FL_RELEASE:
      if (Fl::event_inside(this)) {
        // The gesture captures the handle, not `this`, so it can run after the widget is gone.
        HWND hwnd = hwnd_;
        context_.gestures.Push([hwnd] { input::Click(hwnd); });
      }
      return 1;
    case FL_KEYBOARD:
    case FL_SHORTCUT:
      return 0;
    default:
      return Fl_Light_Button::handle(event);
  }
}

void CheckBoxWidget::draw() {
  if (radio_) {
    Fl_Light_Button::draw();
    return;
  }
  DrawSquareMark();
  // Must match the size in DrawSquareMark: height 20 and label size 12 give side 12, with text at
  // x() + 17.
  const int side = std::max(6, std::min(h() - 2, static_cast<int>(labelsize())));
  const int textX = x() + 1 + side + 4;
  draw_label(textX, y(), x() + w() - textX, h());
  if (Fl::focus() == this) draw_focus();
}

void CheckBoxWidget::DrawSquareMark() {
  const int side = std::max(6, std::min(h() - 2, static_cast<int>(labelsize())));
  const int left = x() + 1;
  const int top = y() + (h() - side) / 2;
  const bool live = active_r() != 0;
  fl_color(live ? FL_BACKGROUND2_COLOR : fl_inactive(FL_BACKGROUND2_COLOR));
  fl_rectf(left, top, side, side);
  fl_color(live ? FL_DARK3 : fl_inactive(FL_DARK3));
  fl_rect(left, top, side, side);
  if (!value()) return;
  // A tick from the left middle down to the lower third and up to the top right.
  fl_color(live ? selection_color() : fl_inactive(selection_color()));
  fl_line_style(FL_SOLID | FL_CAP_ROUND | FL_JOIN_ROUND, std::max(2, side / 6));
  fl_line(left + side / 5, top + side / 2, left + side * 2 / 5, top + side * 3 / 4, left + side * 4 / 5,
          top + side / 4);
  // The line style is shared by all FLTK drawing, so a thick pen left set would spread to other
  // widgets.
  fl_line_style(0);
}

}  // namespace ombrix::ui::fltk
