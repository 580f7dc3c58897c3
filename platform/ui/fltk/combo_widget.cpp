#include "platform/ui/fltk/combo_widget.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/ui/fltk/dialog_font.h"
#include "platform/ui/fltk/edit_widget.h"
#include "platform/ui/fltk/label_text.h"
#include "platform/ui/fltk/widget_label.h"
#include "platform/ui/fltk/window_snapshot.h"
#include "platform/ui/input.h"

namespace ombrix::ui::fltk {

// The drop-down button at the right end.
class ComboWidget::Arrow : public Fl_Widget {
 public:
  explicit Arrow(ComboWidget& combo) : Fl_Widget(0, 0, 1, 1), combo_(combo) {}
  void draw() override {
    draw_box(FL_UP_BOX, kDialogColor);
    fl_color(active_r() ? kTextColor : FL_INACTIVE_COLOR);
    const int cx = x() + w() / 2;
    const int cy = y() + h() / 2;
    // A triangle pointing down, 8 pixels wide and 4 high, around the button's centre.
    fl_polygon(cx - 4, cy - 2, cx + 4, cy - 2, cx, cy + 2);
  }
  int handle(int event) override {
    // Opens on the press, so the menu can follow a button that is still held down.
    if (event != FL_PUSH) return 0;
    combo_.DropList();
    return 1;
  }

 private:
  ComboWidget& combo_;
};

// The field of a drop-down list: shows the selected item; a click opens the list.
class ComboWidget::ListField : public Fl_Widget {
 public:
  explicit ListField(ComboWidget& combo) : Fl_Widget(0, 0, 1, 1), combo_(combo) {
    box(FL_DOWN_BOX);
    color(kFieldColor);
    labelfont(DialogTextFont().face);
    labelsize(DialogTextFont().size);
    labelcolor(kTextColor);
    align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  }
  void draw() override {
    draw_box();
    // Leaves 4 pixels free on either side: a field 100 wide has 92 for its text.
    draw_label(x() + 4, y(), w() - 8, h(), align());
  }
  int handle(int event) override {
    if (event != FL_PUSH) return 0;
    combo_.DropList();
    return 1;
  }

 private:
  ComboWidget& combo_;
};

ComboWidget::ComboWidget(HWND hwnd, ViewContext& context, bool editable)
    : Fl_Group(0, 0, 1, 1), hwnd_(hwnd), context_(context), editable_(editable) {
  box(FL_NO_BOX);
  if (editable_) {
    edit_ = new EditWidget(hwnd, context, EditRole::ComboField);
  } else {
    list_ = new ListField(*this);
  }
  arrow_ = new Arrow(*this);
  end();
  resizable(nullptr);
  menu_.push_back(Fl_Menu_Item{});
}

void ComboWidget::Place(const WindowSnapshot& state) {
  // Has to come before the children are placed: moving a group moves its children along. The last
  // resize keeps the same position and changes only the height, so they stay put.
  ChildWidget::Place(state);
  // The window's height includes the dropped list; the closed box is one line high.
  const int height = std::min(state.height, kClosedComboHeight);
  // At width 100 the field gets 83 and the arrow 17; at width 20 they share it as 10 and 10.
  const int arrowWidth = std::min(17, state.width / 2);
  Fl_Widget* field = editable_ ? static_cast<Fl_Widget*>(edit_) : list_;
  field->resize(state.x, state.y, state.width - arrowWidth, height);
  arrow_->resize(state.x + state.width - arrowWidth, state.y, arrowWidth, height);
  resize(state.x, state.y, state.width, height);
}

void ComboWidget::Sync(const WindowSnapshot& state) {
  const LRESULT count = SendMessageW(hwnd_, CB_GETCOUNT, 0, 0);
  std::vector<std::u16string> items;
  for (int i = 0; i < count; ++i) items.push_back(ReadComboItem(hwnd_, i));
  if (items != items_) SetItems(std::move(items));
  const LRESULT selected = SendMessageW(hwnd_, CB_GETCURSEL, 0, 0);
  if (editable_) {
    // Scrolled to its start, as a closed box shows an item; the caret goes to the end while the
    // user types in it.
    const bool typing = Fl::focus() == edit_;
    edit_->ShowText(state.text, typing ? static_cast<long>(state.text.size()) : 0);
  } else {
    // With nothing selected CB_GETCURSEL answers a negative value, and the field is left blank.
    const bool valid = selected >= 0 && static_cast<size_t>(selected) < items_.size();
    SetLabel(*list_, valid ? LabelFromText(items_[static_cast<size_t>(selected)]) : std::string());
  }
}

Fl_Widget* ComboWidget::FocusTarget() { return editable_ ? static_cast<Fl_Widget*>(edit_) : list_; }

void ComboWidget::SetItems(std::vector<std::u16string> items) {
  items_ = std::move(items);
  itemLabels_.clear();
  menu_.clear();
  for (const std::u16string& item : items_) {
    itemLabels_.push_back(LabelFromText(item));
    Fl_Menu_Item entry{};
    // The menu entry only borrows this pointer. A deque does not move its strings as it grows; a
    // vector would, and would break the pointers of earlier entries.
    entry.text = itemLabels_.back().c_str();
    entry.labelfont_ = DialogTextFont().face;
    entry.labelsize_ = DialogTextFont().size;
    entry.labelcolor_ = kTextColor;
    menu_.push_back(entry);
  }
  menu_.push_back(Fl_Menu_Item{});
}

void ComboWidget::DropList() {
  // Outside FLTK's event handling, so that CBN_DROPDOWN reaches the owner before the list shows
  // (it may fill the list then) and a modal loop its handler starts cannot pull this widget away
  // while FLTK still dispatches to it.
  HWND hwnd = hwnd_;
  auto alive = std::make_shared<Fl_Widget_Tracker>(this);
  context_.gestures.Push([this, hwnd, alive] {
    input::OpenComboList(hwnd);
    if (alive->deleted()) return;
    RunList();
  });
}

void ComboWidget::RunList() {
  HWND hwnd = hwnd_;
  std::vector<std::u16string> items;
  const LRESULT count = SendMessageW(hwnd, CB_GETCOUNT, 0, 0);
  for (int i = 0; i < count; ++i) items.push_back(ReadComboItem(hwnd, i));
  if (items != items_) SetItems(std::move(items));
  if (items_.empty()) {
    input::CloseComboList(hwnd);
    return;
  }
  // The current entry starts highlighted, as a list opens on its selection.
  const LRESULT selected = SendMessageW(hwnd, CB_GETCURSEL, 0, 0);
  const Fl_Menu_Item* current =
      selected >= 0 && static_cast<size_t>(selected) < items_.size() ? &menu_[static_cast<size_t>(selected)] : nullptr;
  std::optional<int> index;
  {
    // The list's own loop: sends to this thread are served in it, and no widget is rebuilt, so
    // this one and its menu outlive it.
    const MenuLoopScope loop(context_);
    const Fl_Menu_Item* picked = menu_.front().pulldown(x(), y(), w(), h(), current, nullptr);
    if (picked != nullptr) index = static_cast<int>(picked - menu_.data());
  }
  // This widget may go with what the choice starts: nothing of it is used below.
  if (index) {
    input::SelectComboItem(hwnd, *index);
  } else {
    input::CloseComboList(hwnd);
  }
}

}  // namespace ombrix::ui::fltk
