// Scaling a presented frame to the size it is drawn at, for the moment a window's size and its
// renderer's frames disagree (a resize the renderer has not seen yet). Stateless.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/view.h"

namespace ombrix::ui::fltk {

// True when the frame has a positive size and at least width * height pixels.
bool IsDrawable(const Frame& frame);

// The frame scaled to width x height by nearest neighbour, rows top to bottom, in the frame's own
// pixel layout. Empty when the frame is not drawable or the target size is not positive.
std::vector<std::uint32_t> ScaleNearest(const Frame& frame, int width, int height);

}  // namespace ombrix::ui::fltk
