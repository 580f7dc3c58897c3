// An edit control, or the field of a drop-down combo box.
//
// An edit's text, selection and caret are the core's. A press, drag and release of the left
// button go to the core at the character boundary under the pointer (FLTK's own hit test finds
// it, so it matches what is drawn); a double press selects the word there and a middle press
// pastes the primary selection there. The widget shows what the core holds after each change:
// the selection highlighted and the caret at its end, while the edit has the focus.
//
// A combo box's field only shows the combo's text; a click goes to the combo box, and a middle
// press types the primary selection into it.
#pragma once

#include <FL/Fl_Input.H>

#include <cstddef>

#include "platform/ui/fltk/child_widget.h"
#include "platform/ui/fltk/view_context.h"

namespace ombrix::ui::fltk {

enum class EditRole { Control, ComboField };

class EditWidget : public Fl_Input, public ChildWidget {
 public:
  // `hwnd` is the edit itself, or the combo box the field belongs to.
  EditWidget(HWND hwnd, ViewContext& context, EditRole role);
  Fl_Widget* AsWidget() override { return this; }
  void Sync(const WindowSnapshot& state) override;
  // Shows text with a caret and no selection, without reading a window (a combo box's field).
  void ShowText(const std::u16string& text, long caret);
  int handle(int event) override;

 private:
  void Show(const std::u16string& text, long anchor, long caret);
  size_t PositionUnderPointer();
  // Selects to the pointer while the left button is held, when it has moved to another character.
  void FollowPointer();
  int HandleEditPointer(int event);
  int HandleComboFieldPointer(int event);

  HWND hwnd_;
  ViewContext& context_;
  EditRole role_;
  size_t dragPosition_ = 0;  // where the last press or move went, so a still pointer sends nothing
  // What the core last showed, in FLTK's byte offsets; put back after FLTK moves its own caret.
  int shownCaret_ = 0;
  int shownAnchor_ = 0;
};

}  // namespace ombrix::ui::fltk
