// Draws a presented frame scaled to a widget's area. A frame of the area's own size is drawn as it
// is; another is scaled, and the scaled picture kept until the frame or the area changes. Pictures
// are copied as they are into an image shared with the server when it offers that, else turned
// into RGB bytes for FLTK's image drawing.
// One per widget; view thread, inside FLTK drawing only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/ui/view.h"

namespace ombrix::ui::fltk {

class SharedImage;

class FramePainter {
 public:
  FramePainter();
  ~FramePainter();
  FramePainter(const FramePainter&) = delete;
  FramePainter& operator=(const FramePainter&) = delete;

  // False (nothing drawn) when the frame is not drawable or the area is empty.
  bool Paint(const Frame& frame, int x, int y, int width, int height);

 private:
  std::span<const std::uint32_t> PictureOfSize(const Frame& frame, int width, int height);
  void DrawWithoutSharedImage(std::span<const std::uint32_t> picture, int x, int y, int width, int height);
  // A shared image of this size, null when the server offers none (asked once per size).
  SharedImage* SharedImageOfSize(int width, int height);

  const Frame* scaledFrom_ = nullptr;  // identity only, never dereferenced after a change
  int scaledWidth_ = 0;
  int scaledHeight_ = 0;
  std::vector<std::uint32_t> scaled_;
  std::vector<std::uint8_t> rgb_;  // the picture as FLTK's image drawing takes it
  std::unique_ptr<SharedImage> image_;
  int imageWidth_ = 0;  // the size image_ was asked for, made or not
  int imageHeight_ = 0;
};

}  // namespace ombrix::ui::fltk
