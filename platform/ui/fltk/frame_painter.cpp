#include "platform/ui/fltk/frame_painter.h"

#include <FL/fl_draw.H>

#include "platform/ui/fltk/frame_scaler.h"

namespace ombrix::ui::fltk {

bool FramePainter::Paint(const Frame& frame, int x, int y, int width, int height) {
  if (!IsDrawable(frame) || width <= 0 || height <= 0) return false;
  if (&frame != scaledFrom_ || width != scaledWidth_ || height != scaledHeight_) {
    scaled_ = ScaleNearest(frame, width, height);
    scaledFrom_ = &frame;
    scaledWidth_ = width;
    scaledHeight_ = height;
  }
  fl_draw_image(scaled_.data(), x, y, width, height, 3, 0);
  return true;
}

}  // namespace ombrix::ui::fltk
