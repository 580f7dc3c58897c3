// A trackbar as a slider. Each position the user drags the thumb to becomes a thumb move in the
// core and letting go becomes the release; the thumb then follows TBM_GETPOS, so the core keeps
// the position. The thumb travels a few pixels in from the ends, as a trackbar's channel does, so
// at an end it stays clear of the label beside it, which may run on into those margins.
#pragma once

#include <FL/Fl_Slider.H>

#include <memory>

#include "platform/ui/fltk/child_widget.h"
#include "platform/ui/fltk/view_context.h"

namespace ombrix::ui::fltk {

class TrackbarWidget : public Fl_Slider, public ChildWidget {
 public:
  TrackbarWidget(HWND hwnd, ViewContext& context);
  Fl_Widget* AsWidget() override { return this; }
  void Sync(const WindowSnapshot& state) override;
  int handle(int event) override;
  void draw() override;

 private:
  // The area the slider is drawn and dragged in: the widget less the channel's end margins.
  int TravelX() const;
  int TravelW() const;

  // The newest dragged position not yet given to the core; shared with the queued gesture, which
  // outlives the widget when the window goes away first.
  struct PendingDrag {
    LONG position = 0;
    bool queued = false;
  };

  static void OnMoved(Fl_Widget* widget, void*);

  HWND hwnd_;
  ViewContext& context_;
  std::shared_ptr<PendingDrag> pending_ = std::make_shared<PendingDrag>();
};

}  // namespace ombrix::ui::fltk
