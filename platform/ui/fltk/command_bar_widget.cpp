#include "platform/ui/fltk/command_bar_widget.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/fl_draw.H>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/ui/fltk/label_text.h"
#include "platform/ui/fltk/menu_item_label.h"
#include "platform/ui/fltk/window_snapshot.h"
#include "platform/ui/input.h"

namespace ombrix::ui::fltk {
namespace {

constexpr int kCloseBoxSize = 20;
// The highlight of the open title and of the item under the pointer or keys: FLTK draws the text
// on it in white, as it contrasts with this dark blue.
constexpr Fl_Color kHighlightColor = static_cast<Fl_Color>(0x2A5DB000);

// A menu handle's items as FLTK menu items: popups become submenus, MF_GRAYED items inactive,
// MF_CHECKED items checked, a separator a divider under the item before it.
class MenuImage {
 public:
  // Flattens the menu tree depth first, each popup followed by its items and an empty end marker.
  // One popup File with Open and Exit becomes File, Open, Exit, end of popup, end of bar.
  void Build(HMENU menu, Fl_Callback* onItem) {
    labels_.clear();
    items_.clear();
    titles_.clear();
    Append(menu, onItem, 0);
    items_.push_back(Fl_Menu_Item{});
  }
  const Fl_Menu_Item* Items() const { return items_.data(); }
  // The bar title of the menu's popup at `position`, or null.
  const Fl_Menu_Item* Title(int position) const {
    // Bar positions are not indexes into items_: after a File popup with two items, the popup at
    // position 1 sits at index 4.
    for (const auto& [at, index] : titles_) {
      if (at == position) return &items_[index];
    }
    return nullptr;
  }
  // Same texts, flags and commands: no need to replace what FLTK shows.
  bool SameAs(const MenuImage& other) const {
    if (items_.size() != other.items_.size()) return false;
    for (size_t i = 0; i < items_.size(); ++i) {
      const Fl_Menu_Item& a = items_[i];
      const Fl_Menu_Item& b = other.items_[i];
      // Texts are compared by content, as each image owns its strings and the pointers differ even
      // for equal menus.
      const bool sameText = (a.text == nullptr) == (b.text == nullptr) && (a.text == nullptr || std::string(a.text) == b.text);
      if (!sameText || a.flags != b.flags || a.user_data_ != b.user_data_) return false;
    }
    return true;
  }

 private:
  void Append(HMENU menu, Fl_Callback* onItem, int depth) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
      const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
      // 0xFFFFFFFF has all flag bits set, so each flag test rules it out first; otherwise such an
      // item would count as separator, greyed and checked at once.
      if (state != 0xFFFFFFFF && (state & MF_SEPARATOR) != 0) {
        // FLTK has no separator item; it draws a line under an item that carries this flag. Empty
        // end markers are left alone.
        if (!items_.empty() && items_.back().text != nullptr) items_.back().flags |= FL_MENU_DIVIDER;
        continue;
      }
      labels_.push_back(LabelFromText(ReadMenuText(menu, i)));
      Fl_Menu_Item item{};
      item.text = labels_.back().c_str();
      item.labelfont_ = kUiFont;
      item.labelsize_ = kUiFontSize;
      item.labelcolor_ = kTextColor;
      if (depth > 0) item.labeltype_ = PaddedMenuLabel();
      if (state != 0xFFFFFFFF && (state & MF_GRAYED) != 0) item.flags |= FL_MENU_INACTIVE;
      if (HMENU popup = GetSubMenu(menu, i)) {
        item.flags |= FL_SUBMENU;
        // Only popups directly on the bar are recorded. The index is stored instead of a pointer
        // because items_ may still reallocate.
        if (depth == 0) titles_.emplace_back(i, items_.size());
        items_.push_back(item);
        Append(popup, onItem, depth + 1);
        items_.push_back(Fl_Menu_Item{});
        continue;
      }
      // FLTK flips FL_MENU_VALUE itself when such an item is picked; the next Refresh compares it
      // with the core's state and corrects it if they differ.
      if (state != 0xFFFFFFFF && (state & MF_CHECKED) != 0) item.flags |= FL_MENU_TOGGLE | FL_MENU_VALUE;
      item.callback_ = onItem;
      // The command number itself is stored in the pointer, which is never dereferenced; OnItem
      // casts it back.
      item.user_data_ = reinterpret_cast<void*>(static_cast<std::uintptr_t>(GetMenuItemID(menu, i)));
      items_.push_back(item);
    }
  }

  // Items point into these strings. A deque keeps them in place while it grows and when the whole
  // image is moved into image_, so the pointers stay valid.
  std::deque<std::string> labels_;
  std::vector<Fl_Menu_Item> items_;
  std::vector<std::pair<int, size_t>> titles_;  // bar position of each popup, its index in items_
};

}  // namespace

class CommandBarWidget::MenuBar : public Fl_Menu_Bar {
 public:
  MenuBar(HWND bar, ViewContext& context) : Fl_Menu_Bar(0, 0, 1, 1), bar_(bar), context_(context) {
    box(FL_FLAT_BOX);
    color(kDialogColor);
    textfont(kUiFont);
    textsize(kUiFontSize);
    down_box(FL_FLAT_BOX);
    selection_color(kHighlightColor);
  }
  bool OpenPopup(int position) {
    Refresh();
    const Fl_Menu_Item* title = image_.Title(position);
    if (title == nullptr || !title->active()) return false;
    // As a click on the title does: the popup opens under it and the keys then move in the menus.
    const MenuLoopScope loop(context_);
    picked(menu()->pulldown(x(), y(), w(), h(), title, this, nullptr, 1));
    return true;
  }
  void Refresh() {
    MenuImage fresh;
    fresh.Build(CommandBar_GetMenu(bar_, 0), OnItem);
    if (fresh.SameAs(image_)) return;
    image_ = std::move(fresh);
    menu(image_.Items());
    redraw();
  }
  int handle(int event) override {
    if (event == FL_KEYBOARD || event == FL_SHORTCUT) return 0;  // keys go to the core
    if (event != FL_PUSH) return Fl_Menu_Bar::handle(event);
    Refresh();
    const MenuLoopScope loop(context_);  // a click on a title runs the popup's loop in here
    return Fl_Menu_Bar::handle(event);
  }

 private:
  // Runs when FLTK reports a pick. The gesture captures only the parent's handle and the command,
  // not the widget.
  static void OnItem(Fl_Widget* widget, void* data) {
    auto* self = static_cast<MenuBar*>(widget);
    HWND owner = GetParent(self->bar_);
    const auto command = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(data));
    self->context_.gestures.Push([owner, command] { input::ClickMenuItem(owner, command); });
  }

  HWND bar_;
  ViewContext& context_;
  MenuImage image_;
};

class CommandBarWidget::CloseBox : public Fl_Button {
 public:
  CloseBox(HWND bar, ViewContext& context) : Fl_Button(0, 0, 1, 1), bar_(bar), context_(context) {
    box(FL_UP_BOX);
    down_box(FL_DOWN_BOX);
    color(kDialogColor);
    // Keeps a click on the box from taking the keyboard focus away from the window's controls.
    clear_visible_focus();
    callback(OnPress);
  }
  void draw() override {
    Fl_Button::draw();
    fl_color(active_r() ? kTextColor : FL_INACTIVE_COLOR);
    fl_line_style(FL_SOLID, 2);
    const int inset = 6;
    // Two crossing diagonals; in a box of 20 they run from offset 6 to offset 13.
    fl_line(x() + inset, y() + inset, x() + w() - inset - 1, y() + h() - inset - 1);
    fl_line(x() + w() - inset - 1, y() + inset, x() + inset, y() + h() - inset - 1);
    // The line style is global drawing state, so it is reset or later widgets would draw with the
    // 2-pixel line.
    fl_line_style(0);
  }

 private:
  static void OnPress(Fl_Widget* widget, void*) {
    auto* self = static_cast<CloseBox*>(widget);
    HWND owner = GetParent(self->bar_);
    self->context_.gestures.Push([owner] { input::PressCloseBox(owner); });
  }

  HWND bar_;
  ViewContext& context_;
};

CommandBarWidget::CommandBarWidget(HWND hwnd, ViewContext& context) : Fl_Group(0, 0, 1, 1), hwnd_(hwnd) {
  box(FL_FLAT_BOX);
  color(kDialogColor);
  menuBar_ = new MenuBar(hwnd, context);
  closeBox_ = new CloseBox(hwnd, context);
  end();
  // FLTK is not to scale the children with the group; LayOut sets their rectangles.
  resizable(nullptr);
}

bool CommandBarWidget::OpenPopup(int position) { return menuBar_->OpenPopup(position); }

void CommandBarWidget::Place(const WindowSnapshot& state) {
  // Sets the group's own rectangle first, as LayOut computes from x(), y(), w() and h().
  ChildWidget::Place(state);
  LayOut();
}

void CommandBarWidget::Sync(const WindowSnapshot&) {
  menuBar_->Refresh();
  const bool closeBox = CommandBarHasCloseBox(hwnd_);
  // The menu bar gives up width only while the box is visible, so a change of visibility needs a
  // new layout.
  if (closeBox != (closeBox_->visible() != 0)) {
    closeBox ? closeBox_->show() : closeBox_->hide();
    LayOut();
  }
}

void CommandBarWidget::LayOut() {
  // For a bar of 240 by 26 with the box shown: box size 20, menu bar 214 wide and 25 high, box at
  // offset 217, 3. A lower bar shrinks the box to keep 2 pixels above and below it.
  const int boxSize = std::min(kCloseBoxSize, h() - 4);
  const int boxSpace = closeBox_->visible() ? boxSize + 6 : 0;
  menuBar_->resize(x(), y(), w() - boxSpace, h() - 1);
  closeBox_->resize(x() + w() - boxSize - 3, y() + (h() - boxSize) / 2, boxSize, boxSize);
}

}  // namespace ombrix::ui::fltk
