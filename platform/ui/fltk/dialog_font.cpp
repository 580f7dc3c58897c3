#include "platform/ui/fltk/dialog_font.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <fontconfig/fontconfig.h>

namespace ombrix::ui::fltk {
namespace {

// In order of preference: condensed faces keep the width of the 8-point dialog font at a
// readable height. FLTK's face names start with a style mark (a space is the plain style) and
// must outlive the process's use of them: FLTK keeps the pointer.
constexpr const char* kCandidateFaces[] = {" DejaVu Sans Condensed", " Nimbus Sans", " Liberation Sans"};
constexpr Fl_Fontsize kSmallestSize = 8;
constexpr Fl_Fontsize kLargestSize = 16;
constexpr Fl_Fontsize kMostShrink = 2;

DialogFont g_dialogFont;

bool FamilyInstalled(const char* family) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcObjectSet* fields = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* found = FcFontList(nullptr, pattern, fields);
  const bool installed = found != nullptr && found->nfont > 0;
  if (found != nullptr) FcFontSetDestroy(found);
  FcObjectSetDestroy(fields);
  FcPatternDestroy(pattern);
  return installed;
}

// The largest size of `face` within the base, 0 when even the smallest is too large.
Fl_Fontsize LargestSizeWithin(Fl_Font face, int baseWidth, int baseHeight) {
  Fl_Fontsize best = 0;
  for (Fl_Fontsize size = kSmallestSize; size <= kLargestSize; ++size) {
    // AverageCharWidth selects the font that fl_height then reads.
    if (AverageCharWidth({face, size}) <= baseWidth && fl_height() <= baseHeight) best = size;
  }
  return best;
}

}  // namespace

void ChooseDialogFont(int baseWidth, int baseHeight) {
  if (!FcInit()) return;
  Fl_Font face = FL_FREE_FONT;
  for (const char* name : kCandidateFaces) {
    if (!FamilyInstalled(name + 1)) continue;
    Fl::set_font(face, name);
    if (const Fl_Fontsize size = LargestSizeWithin(face, baseWidth, baseHeight)) {
      g_dialogFont = {face, size};
      return;
    }
    face = static_cast<Fl_Font>(face + 1);
  }
  if (const Fl_Fontsize size = LargestSizeWithin(FL_HELVETICA, baseWidth, baseHeight)) g_dialogFont = {FL_HELVETICA, size};
}

DialogFont DialogTextFont() { return g_dialogFont; }

int AverageCharWidth(DialogFont font) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  constexpr int kCount = sizeof kLetters - 1;
  fl_font(font.face, font.size);
  return static_cast<int>((fl_width(kLetters) + kCount / 2.0) / kCount);
}

Fl_Fontsize FittedSize(std::string_view text, int width, DialogFont font) {
  Fl_Fontsize size = font.size;
  for (; size > font.size - kMostShrink; --size) {
    fl_font(font.face, size);
    if (fl_width(text.data(), static_cast<int>(text.size())) <= width) break;
  }
  return size;
}

}  // namespace ombrix::ui::fltk
