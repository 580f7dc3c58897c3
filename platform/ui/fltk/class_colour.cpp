#include "platform/ui/fltk/class_colour.h"

#include "platform/ui/fltk/window_snapshot.h"

namespace ombrix::ui::fltk {
namespace {

struct StockColour {
  int brush;
  Fl_Color colour;
};

constexpr StockColour kStockColours[] = {
    {WHITE_BRUSH, FL_WHITE},
    {LTGRAY_BRUSH, static_cast<Fl_Color>(0xC0C0C000)},
    {GRAY_BRUSH, static_cast<Fl_Color>(0x80808000)},
    {DKGRAY_BRUSH, static_cast<Fl_Color>(0x40404000)},
    {BLACK_BRUSH, FL_BLACK},
};

constexpr int kClassNameCapacity = 256;

}  // namespace

Fl_Color ClassBackground(HWND hwnd, Fl_Color fallback) {
  WCHAR className[kClassNameCapacity] = {};
  if (GetClassNameW(hwnd, className, kClassNameCapacity) <= 0) return fallback;
  WNDCLASSW wc{};
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd, GWLP_HINSTANCE));
  if (!GetClassInfoW(instance, className, &wc) || wc.hbrBackground == nullptr) return fallback;
  for (const StockColour& stock : kStockColours) {
    if (reinterpret_cast<HGDIOBJ>(wc.hbrBackground) == GetStockObject(stock.brush)) return stock.colour;
  }
  return fallback;
}

}  // namespace ombrix::ui::fltk
