// Which FLTK widget draws a child window, from its class and style. Stateless.
#pragma once

#include <string_view>

#include "platform/win/types.h"

namespace ombrix::ui::fltk {

enum class WidgetKind {
  PushButton,
  DefaultButton,
  CheckBox,
  RadioButton,
  GroupBox,
  Static,
  Icon,
  Edit,
  ComboDropDown,  // with an edit field
  ComboDropList,  // shows the selected item
  Trackbar,
  CommandBar,
  StatusBar,
  Panel,  // any other class: a plain area that may show presented frames and hold child windows
};

// Class names compare without regard to case, as window classes do.
WidgetKind ClassifyWindow(std::u16string_view className, DWORD style);

}  // namespace ombrix::ui::fltk
