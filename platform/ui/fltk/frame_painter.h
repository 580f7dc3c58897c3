// Draws a presented frame scaled to a widget's area, keeping the scaled picture until the frame
// or the area changes. One per widget; view thread, inside FLTK drawing only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/view.h"

namespace ombrix::ui::fltk {

class FramePainter {
 public:
  // False (nothing drawn) when the frame is not drawable or the area is empty.
  bool Paint(const Frame& frame, int x, int y, int width, int height);

 private:
  const Frame* scaledFrom_ = nullptr;  // identity only, never dereferenced after a change
  int scaledWidth_ = 0;
  int scaledHeight_ = 0;
  std::vector<std::uint8_t> scaled_;
};

}  // namespace ombrix::ui::fltk
