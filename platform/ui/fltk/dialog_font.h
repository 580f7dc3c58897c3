// The face and size the view draws dialog text in. Control geometry comes from dialog units,
// which the core converts with an average character of 6 x 13 pixels (the 8-point dialog font);
// text fits its controls only when the view's face has that average width too. The view picks,
// once at start, the first installed face of a short list (a condensed sans-serif first) at the
// largest size whose average character is no wider and no taller than that base, falling back to
// FLTK's sans-serif face.
//
// ChooseDialogFont needs an open display (it measures text); the choice is kept for the process.
// View thread only.
#pragma once

#include <FL/Enumerations.H>

#include <string_view>

namespace ombrix::ui::fltk {

struct DialogFont {
  Fl_Font face = FL_HELVETICA;
  Fl_Fontsize size = 12;
};

// Picks the face and size for average characters of at most `baseWidth` x `baseHeight` pixels and
// makes it the one DialogTextFont() returns. Call once the display is open.
void ChooseDialogFont(int baseWidth, int baseHeight);

// The chosen font (FLTK's sans-serif at 12 pixels before the choice).
DialogFont DialogTextFont();

// The mean width of the letters a-z and A-Z in this font, rounded, as dialog base units count it.
int AverageCharWidth(DialogFont font);

// The size to draw one line of `text` in so that it fits `width` pixels: the font's own size when
// it fits, else up to two pixels smaller (the last of them when nothing fits).
Fl_Fontsize FittedSize(std::string_view text, int width, DialogFont font);

}  // namespace ombrix::ui::fltk
