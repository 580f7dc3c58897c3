// Scaling a presented RGB24 frame to the size it is drawn at. Stateless.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/view.h"

namespace ombrix::ui::fltk {

// True when the frame has a positive size and at least width * height * 3 bytes.
bool IsDrawable(const Frame& frame);

// The frame scaled to width x height by nearest neighbour, rows top to bottom, 3 bytes a pixel.
// Empty when the frame is not drawable or the target size is not positive.
std::vector<std::uint8_t> ScaleNearest(const Frame& frame, int width, int height);

}  // namespace ombrix::ui::fltk
