// A check box or radio button whose mark only the core sets.
//
// FLTK's buttons toggle themselves on a click; here a click (press and release inside) becomes the
// core's Click, and the mark follows BM_GETCHECK at the next sync: an automatic box shows its
// toggle, a plain one keeps its state, as the core decides. Keys never reach it (the view sends
// them to the core). A check box draws its own square mark: the scheme's rounded down box, at the
// size of dialog text, reads as a radio button.
#pragma once

#include <FL/Fl_Light_Button.H>

#include "platform/ui/fltk/child_widget.h"
#include "platform/ui/fltk/view_context.h"

namespace ombrix::ui::fltk {

class CheckBoxWidget : public Fl_Light_Button, public ChildWidget {
 public:
  CheckBoxWidget(HWND hwnd, ViewContext& context, bool radio);
  Fl_Widget* AsWidget() override { return this; }
  void Sync(const WindowSnapshot& state) override;
  int handle(int event) override;
  void draw() override;

 private:
  void DrawSquareMark();

  HWND hwnd_;
  bool radio_;
  ViewContext& context_;
};

}  // namespace ombrix::ui::fltk
