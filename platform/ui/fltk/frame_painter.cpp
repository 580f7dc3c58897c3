/*
 * Paint works in two steps: it first gets pixels of exactly the target size, scaling only when
 * needed, then sends them through a shared image or, without one, through fl_draw_image.
 */
#include "platform/ui/fltk/frame_painter.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include "platform/ui/fltk/frame_scaler.h"
#include "platform/ui/fltk/shared_image.h"

namespace ombrix::ui::fltk {

FramePainter::FramePainter() = default;
FramePainter::~FramePainter() = default;

// The span points into the frame's own bytes or into scaled_, so it must be used before either
// changes.
std::span<const std::uint8_t> FramePainter::PictureOfSize(const Frame& frame, int width, int height) {
  if (frame.width == width && frame.height == height) return frame.rgb;
  if (&frame != scaledFrom_ || width != scaledWidth_ || height != scaledHeight_) {
    scaled_ = ScaleNearest(frame, width, height);
    scaledFrom_ = &frame;
    scaledWidth_ = width;
    scaledHeight_ = height;
  }
  return scaled_;
}

SharedImage* FramePainter::SharedImageOfSize(int width, int height) {
  if (width != imageWidth_ || height != imageHeight_) {
    image_.reset();  // the old segment goes before a new one is made
    image_ = SharedImage::Create(fl_display, *fl_visual, width, height);
    imageWidth_ = width;
    imageHeight_ = height;
  }
  return image_.get();
}

bool FramePainter::Paint(const Frame& frame, int x, int y, int width, int height) {
  // PictureOfSize may hand out frame.rgb unchanged, so the buffer must be known to cover the
  // frame's size first.
  if (!IsDrawable(frame) || width <= 0 || height <= 0) return false;
  const std::span<const std::uint8_t> picture = PictureOfSize(frame, width, height);
  if (SharedImage* image = SharedImageOfSize(width, height)) {
    image->Fill(picture);
    image->Put(fl_window, fl_gc, x, y);
  } else {
    // Three bytes a pixel; the line delta of 0 means rows follow each other without padding.
    fl_draw_image(picture.data(), x, y, width, height, 3, 0);
  }
  return true;
}

}  // namespace ombrix::ui::fltk
