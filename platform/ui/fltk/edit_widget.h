// An edit control. Its text and caret are the core's: a click is the core's Click (which takes
// the focus), pasted text is typed into the core, and the widget shows what the core holds after
// each change. FLTK only keeps the local selection a drag makes.
#pragma once

#include <FL/Fl_Input.H>

#include "platform/ui/fltk/child_widget.h"
#include "platform/ui/fltk/view_context.h"

namespace ombrix::ui::fltk {

class EditWidget : public Fl_Input, public ChildWidget {
 public:
  // `click` is the window a click goes to: the edit itself, or the combo box it belongs to.
  EditWidget(HWND click, ViewContext& context);
  Fl_Widget* AsWidget() override { return this; }
  void Sync(const WindowSnapshot& state) override;
  // Shows text and caret without reading a window (a combo box's field).
  void ShowText(const std::u16string& text, long caret);
  int handle(int event) override;

 private:
  HWND click_;
  ViewContext& context_;
};

}  // namespace ombrix::ui::fltk
