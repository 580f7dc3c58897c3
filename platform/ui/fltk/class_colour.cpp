/*
 * Finds a window class's background colour by matching its brush against a small table of stock
 * brushes.
 */
#include "platform/ui/fltk/class_colour.h"

#include "platform/ui/fltk/window_snapshot.h"

namespace ombrix::ui::fltk {
namespace {

struct StockColour {
  int brush;
  Fl_Color colour;
};

// An Fl_Color holds red, green and blue in its upper three bytes; a zero low byte marks it as RGB,
// not a palette index.
constexpr StockColour kStockColours[] = {
    {WHITE_BRUSH, FL_WHITE},
    {LTGRAY_BRUSH, static_cast<Fl_Color>(0xC0C0C000)},
    {GRAY_BRUSH, static_cast<Fl_Color>(0x80808000)},
    {DKGRAY_BRUSH, static_cast<Fl_Color>(0x40404000)},
    {BLACK_BRUSH, FL_BLACK},
};

}  // namespace

Fl_Color ClassBackground(HWND hwnd, Fl_Color fallback) {
  WNDCLASSW wc{};
  if (!ReadWindowClass(hwnd, &wc) || wc.hbrBackground == nullptr) return fallback;
  for (const StockColour& stock : kStockColours) {
    // Handles are compared, not colours.
    if (reinterpret_cast<HGDIOBJ>(wc.hbrBackground) == GetStockObject(stock.brush)) return stock.colour;
  }
  return fallback;
}

}  // namespace ombrix::ui::fltk
