// A push button (plain or default). A click is the core's Click; FLTK only shows the press.
#pragma once

#include <FL/Fl_Button.H>

#include "platform/ui/fltk/child_widget.h"
#include "platform/ui/fltk/view_context.h"

namespace ombrix::ui::fltk {

class PushButtonWidget : public Fl_Button, public ChildWidget {
 public:
  PushButtonWidget(HWND hwnd, ViewContext& context, bool isDefault);
  Fl_Widget* AsWidget() override { return this; }
  void Sync(const WindowSnapshot& state) override;
  void draw() override;

 private:
  static void OnClick(Fl_Widget* widget, void*);

  HWND hwnd_;
  ViewContext& context_;
  bool isDefault_;
};

}  // namespace ombrix::ui::fltk
