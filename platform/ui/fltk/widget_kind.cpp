/*
 * Picks a widget kind from the window's class name first and, for buttons, statics and combo
 * boxes, from the type number in the low bits of its style. A class that matches nothing becomes a
 * Panel, so every window gets a kind. TopWindow compares the answer with the kind it stored, and a
 * style change that alters it makes the widget be rebuilt.
 */
#include "platform/ui/fltk/widget_kind.h"

#include "platform/ui/command_bar.h"
#include "platform/ui/controls.h"
#include "platform/ui/status_bar.h"

namespace ombrix::ui::fltk {
namespace {

// Folds only A to Z, so "BUTTON" equals "Button" while characters outside ASCII must match
// exactly.
bool SameClass(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

struct ButtonType {
  DWORD type;
  WidgetKind kind;
};

constexpr ButtonType kButtonTypes[] = {
    {BS_PUSHBUTTON, WidgetKind::PushButton},   {BS_DEFPUSHBUTTON, WidgetKind::DefaultButton},
    {BS_CHECKBOX, WidgetKind::CheckBox},       {BS_AUTOCHECKBOX, WidgetKind::CheckBox},
    {BS_3STATE, WidgetKind::CheckBox},         {BS_AUTO3STATE, WidgetKind::CheckBox},
    {BS_RADIOBUTTON, WidgetKind::RadioButton}, {BS_AUTORADIOBUTTON, WidgetKind::RadioButton},
    {BS_GROUPBOX, WidgetKind::GroupBox},
};

// The type is a number and not a set of flags, so the masked value is compared whole. A type
// without a row, such as BS_OWNERDRAW, becomes a push button.
WidgetKind ButtonKind(DWORD style) {
  for (const ButtonType& type : kButtonTypes) {
    if (type.type == (style & BS_TYPEMASK)) return type.kind;
  }
  return WidgetKind::PushButton;
}

constexpr DWORD kStaticTypeMask = 0x001F;
constexpr DWORD kComboTypeMask = 0x0003;

}  // namespace

WidgetKind ClassifyWindow(std::u16string_view className, DWORD style) {
  if (SameClass(className, WC_BUTTON)) return ButtonKind(style);
  if (SameClass(className, WC_STATIC)) {
    return (style & kStaticTypeMask) == SS_ICON ? WidgetKind::Icon : WidgetKind::Static;
  }
  if (SameClass(className, WC_EDIT)) return WidgetKind::Edit;
  if (SameClass(className, WC_COMBOBOX)) {
    // CBS_DROPDOWNLIST is 3 and contains the bits of CBS_SIMPLE (1) and CBS_DROPDOWN (2), so only
    // equality tells it apart; both of the others give ComboDropDown.
    return (style & kComboTypeMask) == CBS_DROPDOWNLIST ? WidgetKind::ComboDropList : WidgetKind::ComboDropDown;
  }
  if (SameClass(className, TRACKBAR_CLASSW)) return WidgetKind::Trackbar;
  if (SameClass(className, kCommandBarClass)) return WidgetKind::CommandBar;
  if (SameClass(className, STATUSCLASSNAMEW)) return WidgetKind::StatusBar;
  return WidgetKind::Panel;
}

}  // namespace ombrix::ui::fltk
