/*
 * Replaces the button's own toggling by a round trip: `handle` keeps the mouse events from
 * Fl_Light_Button and queues a gesture on release, and a later Sync brings the resulting mark
 * back.
 */
#include "platform/ui/fltk/check_box_widget.h"

#include <FL/Fl.H>

#include "platform/ui/fltk/dialog_font.h"
#include "platform/ui/fltk/label_text.h"
#include "platform/ui/fltk/widget_label.h"
#include "platform/ui/fltk/window_snapshot.h"
#include "platform/ui/input.h"

namespace ombrix::ui::fltk {

CheckBoxWidget::CheckBoxWidget(HWND hwnd, ViewContext& context, bool radio)
    : Fl_Light_Button(0, 0, 1, 1), hwnd_(hwnd), context_(context) {
  box(FL_NO_BOX);
  down_box(radio ? FL_ROUND_DOWN_BOX : FL_DOWN_BOX);
  selection_color(FL_FOREGROUND_COLOR);
  labelfont(DialogTextFont().face);
  labelsize(DialogTextFont().size);
  align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
}

void CheckBoxWidget::Sync(const WindowSnapshot& state) {
  SetLabel(*this, LabelFromText(state.text));
  // FLTK's value is only on or off, so every state other than BST_UNCHECKED, the indeterminate one
  // included, shows the mark.
  const int checked = SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_UNCHECKED ? 0 : 1;
  if (value() != checked) value(checked);
}

int CheckBoxWidget::handle(int event) {
  switch (event) {
    case FL_PUSH:
    // Claiming the press makes FLTK send the drag and release events here too.
    case FL_DRAG:
      return 1;
    case FL_RELEASE:
      if (Fl::event_inside(this)) {
        // The gesture holds a copy of the handle, not `this`, so it does not depend on the widget
        // still existing when it runs.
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

}  // namespace ombrix::ui::fltk
