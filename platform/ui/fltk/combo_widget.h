// A combo box: a field (an edit field for CBS_DROPDOWN, the selected item for CBS_DROPDOWNLIST)
// and a drop-down button. Opening the list is the core's OpenComboList, before the list shows;
// picking an item its SelectComboItem; dismissing the list its CloseComboList. The list runs as a
// gesture, after FLTK's event dispatch, in a menu loop that serves sent messages (view_context.h).
// The field and the items follow the core at each sync.
#pragma once

#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_Item.H>

#include <deque>
#include <string>
#include <vector>

#include "platform/ui/fltk/child_widget.h"
#include "platform/ui/fltk/view_context.h"

namespace ombrix::ui::fltk {

class EditWidget;

class ComboWidget : public Fl_Group, public ChildWidget {
 public:
  ComboWidget(HWND hwnd, ViewContext& context, bool editable);
  Fl_Widget* AsWidget() override { return this; }
  void Place(const WindowSnapshot& state) override;
  void Sync(const WindowSnapshot& state) override;
  Fl_Widget* FocusTarget() override;
  // Queues the gesture that opens the list under the field. From a widget's handler.
  void DropList();

 private:
  class Arrow;
  class ListField;

  void SetItems(std::vector<std::u16string> items);
  // Shows the list with the core's items until the user picks one or dismisses it. A gesture.
  void RunList();

  HWND hwnd_;
  ViewContext& context_;
  bool editable_;
  EditWidget* edit_ = nullptr;  // CBS_DROPDOWN
  ListField* list_ = nullptr;   // CBS_DROPDOWNLIST
  Arrow* arrow_ = nullptr;
  std::vector<std::u16string> items_;
  std::deque<std::string> itemLabels_;  // owns the menu texts
  std::vector<Fl_Menu_Item> menu_;      // items_ as a menu, ended by an empty item
};

}  // namespace ombrix::ui::fltk
