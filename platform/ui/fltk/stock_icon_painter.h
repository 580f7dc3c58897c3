// The platform's stock icons (IDI_*) drawn as small vector marks, as this view's message boxes
// show them: information and question a blue disc with "i" / "?", warning a yellow triangle with
// "!", error a red disc with a white cross, the application icon a small window. View thread,
// inside a widget's draw().
#pragma once

#include "platform/win/types.h"

namespace ombrix::ui::fltk {

// Draws stock icon `id` (an IDI_* number; any other number draws the application icon) into the
// square of side `size` at x, y.
void PaintStockIcon(UINT id, int x, int y, int size);

}  // namespace ombrix::ui::fltk
