#include "platform/ui/fltk/frame_painter.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <libyuv/convert_from_argb.h>

#include "platform/ui/fltk/frame_scaler.h"
#include "platform/ui/fltk/shared_image.h"

namespace ombrix::ui::fltk {
namespace {

// Completion events of shared images are not FLTK's: they are taken here, before FLTK sees them.
int TakeCompletions(void* event, void*) { return SharedImage::NoteCompletion(*static_cast<const XEvent*>(event)); }

}  // namespace

FramePainter::FramePainter() {
  static const bool installed = (Fl::add_system_handler(TakeCompletions, nullptr), true);
  (void)installed;
}

FramePainter::~FramePainter() = default;

std::span<const std::uint32_t> FramePainter::PictureOfSize(const Frame& frame, int width, int height) {
  if (frame.width == width && frame.height == height) return frame.pixels;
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
  if (!IsDrawable(frame) || width <= 0 || height <= 0) return false;
  const std::span<const std::uint32_t> picture = PictureOfSize(frame, width, height);
  if (SharedImage* image = SharedImageOfSize(width, height)) {
    image->Fill(picture);
    image->Put(fl_window, fl_gc, x, y);
  } else {
    DrawWithoutSharedImage(picture, x, y, width, height);
  }
  return true;
}

void FramePainter::DrawWithoutSharedImage(std::span<const std::uint32_t> picture, int x, int y, int width, int height) {
  rgb_.resize(static_cast<std::size_t>(width) * height * 3);
  // libyuv's ARGB is the frame's word layout; its RAW is R, G, B bytes, as FLTK takes them.
  libyuv::ARGBToRAW(reinterpret_cast<const std::uint8_t*>(picture.data()), width * 4, rgb_.data(), width * 3, width,
                    height);
  fl_draw_image(rgb_.data(), x, y, width, height, 3, 0);
}

}  // namespace ombrix::ui::fltk
