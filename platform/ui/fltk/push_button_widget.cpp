/*
 * Mirrors one button of the core and sends presses back as gestures. Sync copies the core's text
 * into the label, while FLTK's callback only queues the click, so the core acts when the queue
 * runs it.
 */
#include "platform/ui/fltk/push_button_widget.h"

#include <FL/fl_draw.H>

#include "platform/ui/fltk/dialog_font.h"
#include "platform/ui/fltk/label_text.h"
#include "platform/ui/fltk/widget_label.h"
#include "platform/ui/fltk/window_snapshot.h"
#include "platform/ui/input.h"

namespace ombrix::ui::fltk {

PushButtonWidget::PushButtonWidget(HWND hwnd, ViewContext& context, bool isDefault)
    : Fl_Button(0, 0, 1, 1), hwnd_(hwnd), context_(context), isDefault_(isDefault) {
  box(FL_UP_BOX);
  down_box(FL_DOWN_BOX);
  color(kDialogColor);
  labelfont(DialogTextFont().face);
  labelsize(DialogTextFont().size);
  callback(OnClick);
}

void PushButtonWidget::Sync(const WindowSnapshot& state) { SetLabel(*this, LabelFromText(state.text)); }

void PushButtonWidget::draw() {
  Fl_Button::draw();
  if (isDefault_) {
    // The default button carries a dark outline, as Enter presses it.
    fl_color(active_r() ? FL_DARK3 : FL_INACTIVE_COLOR);
    fl_rect(x(), y(), w(), h());
  }
}

void PushButtonWidget::OnClick(Fl_Widget* widget, void*) {
  auto* self = static_cast<PushButtonWidget*>(widget);
  // The gesture holds a copy of the handle rather than the widget, which a reconcile may delete
  // before the gesture runs.
  HWND hwnd = self->hwnd_;
  self->context_.gestures.Push([hwnd] { input::Click(hwnd); });
}

}  // namespace ombrix::ui::fltk
