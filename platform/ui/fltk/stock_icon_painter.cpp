/*
 * Draws stock icons from FLTK shapes and text, with proportions derived from the requested size.
 * PaintStockIcon picks a helper by resource number and hands it the same square, whose top left
 * corner is (x, y). The helpers leave FLTK's current colour changed.
 */
#include "platform/ui/fltk/stock_icon_painter.h"

#include <FL/Enumerations.H>
#include <FL/fl_draw.H>

#include "platform/ui/resources.h"

namespace ombrix::ui::fltk {
namespace {

const Fl_Color kInfoBlue = fl_rgb_color(0x1E, 0x64, 0xC8);
const Fl_Color kWarningYellow = fl_rgb_color(0xF2, 0xC0, 0x1E);
const Fl_Color kErrorRed = fl_rgb_color(0xD0, 0x25, 0x25);

// Stock icon names are small integers carried in a pointer, so the cast recovers the number and no
// string is read.
UINT NumberOf(LPCWSTR name) { return static_cast<UINT>(reinterpret_cast<UINT_PTR>(name)); }

void DiscWithGlyph(Fl_Color disc, const char* glyph, int x, int y, int size) {
  fl_color(disc);
  fl_pie(x, y, size, size, 0, 360);
  fl_color(FL_WHITE);
  fl_font(FL_HELVETICA_BOLD, size * 3 / 4);
  fl_draw(glyph, x, y, size, size, FL_ALIGN_CENTER, nullptr, 0);
}

void Warning(int x, int y, int size) {
  fl_color(kWarningYellow);
  fl_polygon(x + size / 2, y + 1, x + size - 1, y + size - 2, x + 1, y + size - 2);
  fl_color(FL_BLACK);
  fl_font(FL_HELVETICA_BOLD, size * 2 / 3);
  // The text box starts a sixth lower, moving the mark towards the triangle's wide part: at size
  // 32 it begins 5 pixels down and is 26 high.
  fl_draw("!", x, y + size / 6, size, size * 5 / 6, FL_ALIGN_CENTER, nullptr, 0);
}

void Error(int x, int y, int size) {
  fl_color(kErrorRed);
  fl_pie(x, y, size, size, 0, 360);
  fl_color(FL_WHITE);
  // The stroke is never thinner than 2 pixels: size 32 gives 4, while size 8 would give 1 and gets
  // 2.
  fl_line_style(FL_SOLID | FL_CAP_ROUND, size / 8 > 1 ? size / 8 : 2);
  const int inset = size * 3 / 10;
  fl_line(x + inset, y + inset, x + size - inset, y + size - inset);
  fl_line(x + size - inset, y + inset, x + inset, y + size - inset);
  // The line style outlasts this call, so the default is restored for whatever is drawn next.
  fl_line_style(0);
}

void Application(int x, int y, int size) {
  fl_color(FL_WHITE);
  fl_rectf(x + 1, y + 3, size - 2, size - 6);
  fl_color(kInfoBlue);
  fl_rectf(x + 1, y + 3, size - 2, size / 5);
  fl_color(FL_DARK3);
  fl_rect(x + 1, y + 3, size - 2, size - 6);
}

}  // namespace

void PaintStockIcon(UINT id, int x, int y, int size) {
  if (id == NumberOf(IDI_ASTERISK)) {
    DiscWithGlyph(kInfoBlue, "i", x, y, size);
  } else if (id == NumberOf(IDI_QUESTION)) {
    DiscWithGlyph(kInfoBlue, "?", x, y, size);
  } else if (id == NumberOf(IDI_EXCLAMATION)) {
    Warning(x, y, size);
  } else if (id == NumberOf(IDI_HAND)) {
    Error(x, y, size);
  } else {
    // Any other number ends up here, so an unknown icon still shows a picture.
    Application(x, y, size);
  }
}

}  // namespace ombrix::ui::fltk
