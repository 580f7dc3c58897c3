// Makes the widget that draws a child window of a given kind. View thread.
#pragma once

#include "platform/ui/fltk/child_widget.h"
#include "platform/ui/fltk/view_context.h"
#include "platform/ui/fltk/widget_kind.h"

namespace ombrix::ui::fltk {

// A new widget, not yet in any group; the caller adds it to one, which then owns it.
ChildWidget* CreateChildWidget(WidgetKind kind, HWND hwnd, ViewContext& context);

}  // namespace ombrix::ui::fltk
