// The label type of popup menu items: FLTK's normal label with room on both sides, so item texts
// do not sit against the popup's border. Registered with FLTK on first use. View thread.
#pragma once

#include <FL/Enumerations.H>

namespace ombrix::ui::fltk {

// Space on each side of a popup item's text, in pixels.
constexpr int kMenuItemPadding = 14;

Fl_Labeltype PaddedMenuLabel();

}  // namespace ombrix::ui::fltk
