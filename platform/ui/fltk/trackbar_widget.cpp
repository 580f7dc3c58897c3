#include "platform/ui/fltk/trackbar_widget.h"

#include <FL/Fl.H>
#include <FL/Fl_Group.H>

#include <algorithm>
#include <cmath>

#include "platform/ui/fltk/window_snapshot.h"
#include "platform/ui/input.h"

namespace ombrix::ui::fltk {
namespace {

constexpr int kChannelEndMargin = 4;  // pixels at each end of a horizontal trackbar

}  // namespace

TrackbarWidget::TrackbarWidget(HWND hwnd, ViewContext& context)
    : Fl_Slider(0, 0, 1, 1), hwnd_(hwnd), context_(context) {
  type(FL_HOR_NICE_SLIDER);
  box(FL_FLAT_BOX);
  color(kDialogColor);
  step(1);
  when(FL_WHEN_CHANGED);
  callback(OnMoved);
}

void TrackbarWidget::Sync(const WindowSnapshot& state) {
  type((state.style & TBS_VERT) ? FL_VERT_NICE_SLIDER : FL_HOR_NICE_SLIDER);
  if (parent() != nullptr) color(parent()->color());
  const auto low = static_cast<LONG>(SendMessageW(hwnd_, TBM_GETRANGEMIN, 0, 0));
  const auto high = static_cast<LONG>(SendMessageW(hwnd_, TBM_GETRANGEMAX, 0, 0));
  const auto position = static_cast<LONG>(SendMessageW(hwnd_, TBM_GETPOS, 0, 0));
  // An inverted range pins the thumb to the minimum, as the core does.
  const double maximum = std::max(low, high);
  if (minimum() != low || this->maximum() != maximum) {
    bounds(low, maximum);
    redraw();
  }
  if (value() != position) value(position);
}

int TrackbarWidget::handle(int event) {
  if (event == FL_KEYBOARD || event == FL_SHORTCUT) return 0;    // the core moves it on keys
  if (event == FL_PUSH && Fl::visible_focus()) Fl::focus(this);  // as Fl_Slider's own handle does
  const int handled = Fl_Slider::handle(event, TravelX(), y(), TravelW(), h());
  if (event == FL_RELEASE) {
    // Queued behind any move still pending, so the release reports the final position.
    HWND hwnd = hwnd_;
    context_.gestures.Push([hwnd] { input::ReleaseTrackbarThumb(hwnd); });
  }
  return handled;
}

int TrackbarWidget::TravelX() const { return horizontal() ? x() + kChannelEndMargin : x(); }
int TrackbarWidget::TravelW() const { return horizontal() ? std::max(1, w() - 2 * kChannelEndMargin) : w(); }

void TrackbarWidget::draw() {
  // The margins are left to the window's background: a neighbouring label may run into them.
  draw_box(box(), TravelX(), y(), TravelW(), h(), color());  // where the thumb was
  Fl_Slider::draw(TravelX(), y(), TravelW(), h());
}

void TrackbarWidget::OnMoved(Fl_Widget* widget, void*) {
  auto* self = static_cast<TrackbarWidget*>(widget);
  self->pending_->position = static_cast<LONG>(std::lround(self->value()));
  if (self->pending_->queued) return;  // one gesture per pump carries the newest position
  self->pending_->queued = true;
  HWND hwnd = self->hwnd_;
  std::shared_ptr<PendingDrag> pending = self->pending_;
  self->context_.gestures.Push([hwnd, pending] {
    pending->queued = false;
    input::MoveTrackbarThumb(hwnd, pending->position);
  });
}

}  // namespace ombrix::ui::fltk
