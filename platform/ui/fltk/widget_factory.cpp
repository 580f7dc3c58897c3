/*
 * Turns a widget kind into a newly allocated widget by looking the kind up in a constant table
 * that pairs it with a creating function. FLTK's current group is set aside while the constructor
 * runs and put back afterwards, so creation leaves no trace in the caller's group. The result is
 * never null, and the caller has to add it to a group that will own it.
 */
#include "platform/ui/fltk/widget_factory.h"

#include <FL/Fl_Group.H>

#include "platform/ui/fltk/check_box_widget.h"
#include "platform/ui/fltk/combo_widget.h"
#include "platform/ui/fltk/command_bar_widget.h"
#include "platform/ui/fltk/edit_widget.h"
#include "platform/ui/fltk/group_box_widget.h"
#include "platform/ui/fltk/panel_widget.h"
#include "platform/ui/fltk/push_button_widget.h"
#include "platform/ui/fltk/static_widget.h"
#include "platform/ui/fltk/status_bar_widget.h"
#include "platform/ui/fltk/trackbar_widget.h"

namespace ombrix::ui::fltk {
namespace {

using Maker = ChildWidget* (*)(HWND, ViewContext&);

struct KindMaker {
  WidgetKind kind;
  Maker make;
};

// Keep one row for each kind. Neighbouring kinds often share a class and differ only in the last
// argument, as PushButton passes false and DefaultButton true.
constexpr KindMaker kMakers[] = {
    {WidgetKind::PushButton, [](HWND h, ViewContext& c) -> ChildWidget* { return new PushButtonWidget(h, c, false); }},
    {WidgetKind::DefaultButton, [](HWND h, ViewContext& c) -> ChildWidget* { return new PushButtonWidget(h, c, true); }},
    {WidgetKind::CheckBox, [](HWND h, ViewContext& c) -> ChildWidget* { return new CheckBoxWidget(h, c, false); }},
    {WidgetKind::RadioButton, [](HWND h, ViewContext& c) -> ChildWidget* { return new CheckBoxWidget(h, c, true); }},
    {WidgetKind::GroupBox, [](HWND, ViewContext&) -> ChildWidget* { return new GroupBoxWidget(); }},
    {WidgetKind::Static, [](HWND h, ViewContext& c) -> ChildWidget* { return new StaticWidget(h, c, false); }},
    {WidgetKind::Icon, [](HWND h, ViewContext& c) -> ChildWidget* { return new StaticWidget(h, c, true); }},
    {WidgetKind::Edit, [](HWND h, ViewContext& c) -> ChildWidget* { return new EditWidget(h, c, EditRole::Control); }},
    {WidgetKind::ComboDropDown, [](HWND h, ViewContext& c) -> ChildWidget* { return new ComboWidget(h, c, true); }},
    {WidgetKind::ComboDropList, [](HWND h, ViewContext& c) -> ChildWidget* { return new ComboWidget(h, c, false); }},
    {WidgetKind::Trackbar, [](HWND h, ViewContext& c) -> ChildWidget* { return new TrackbarWidget(h, c); }},
    {WidgetKind::CommandBar, [](HWND h, ViewContext& c) -> ChildWidget* { return new CommandBarWidget(h, c); }},
    {WidgetKind::StatusBar, [](HWND h, ViewContext&) -> ChildWidget* { return new StatusBarWidget(h); }},
    {WidgetKind::Panel, [](HWND h, ViewContext& c) -> ChildWidget* { return new PanelWidget(h, c); }},
};

}  // namespace

ChildWidget* CreateChildWidget(WidgetKind kind, HWND hwnd, ViewContext& context) {
  // Widgets are added to their group explicitly, never to whichever group FLTK has open.
  Fl_Group* open = Fl_Group::current();
  // An FLTK widget's constructor adds the widget to the current group; with none set, it stays
  // without a parent.
  Fl_Group::current(nullptr);
  ChildWidget* made = nullptr;
  // The search runs on after a match, so a second row for the same kind would make a second widget
  // and lose the first.
  for (const KindMaker& maker : kMakers) {
    if (maker.kind == kind) made = maker.make(hwnd, context);
  }
  // Reached only by a kind that has no row, such as one newly added to the enum.
  if (made == nullptr) made = new PanelWidget(hwnd, context);
  // This must come after the constructor, because a widget derived from Fl_Group makes itself the
  // current group when it is built.
  Fl_Group::current(open);
  return made;
}

}  // namespace ombrix::ui::fltk
