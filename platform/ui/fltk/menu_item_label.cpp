/*
 * Adds a label type to FLTK as a pair of callbacks that must agree: measuring adds the padding on
 * both sides, and drawing insets the text by the same amount. A 50-pixel text thus reports 78.
 */
#include "platform/ui/fltk/menu_item_label.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

namespace ombrix::ui::fltk {
namespace {

constexpr Fl_Labeltype kPaddedLabel = FL_FREE_LABELTYPE;

void DrawPadded(const Fl_Label* label, int x, int y, int w, int h, Fl_Align align) {
  fl_font(label->font, label->size);
  fl_color(label->color);
  // Symbols off, as for menu texts; '&' still underlines the mnemonic.
  fl_draw(label->value, x + kMenuItemPadding, y, w - 2 * kMenuItemPadding, h, align, label->image, 0);
}

void MeasurePadded(const Fl_Label* label, int& w, int& h) {
  fl_font(label->font, label->size);
  // A zero width on entry tells fl_measure not to wrap the text.
  w = h = 0;
  fl_measure(label->value, w, h, 0);
  w += 2 * kMenuItemPadding;
}

}  // namespace

Fl_Labeltype PaddedMenuLabel() {
  static const bool registered = [] {
    Fl::set_labeltype(kPaddedLabel, DrawPadded, MeasurePadded);
    return true;
  }();
  (void)registered;
  return kPaddedLabel;
}

}  // namespace ombrix::ui::fltk
