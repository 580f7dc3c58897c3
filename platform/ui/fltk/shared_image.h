// An X image whose pixels live in memory shared with the X server (MIT-SHM), so a picture reaches
// the display without passing through the connection: the view's way of drawing video frames.
//
// Made only for the view's display when the server offers shared memory to this client (a local
// server) and its visual is 32-bit true colour in the usual byte order (0x00RRGGBB); otherwise
// Create returns null and the caller draws another way.
// Lifetime: owned by one painter; detaches and frees the segment when destroyed, before the
// display closes. Threads: the view thread, inside or outside FLTK drawing.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <memory>
#include <span>

namespace ombrix::ui::fltk {

class SharedImage {
 public:
  static std::unique_ptr<SharedImage> Create(Display* display, const XVisualInfo& visual, int width, int height);
  ~SharedImage();
  SharedImage(const SharedImage&) = delete;
  SharedImage& operator=(const SharedImage&) = delete;

  int Width() const { return image_->width; }
  int Height() const { return image_->height; }

  // Copies a top-down RGB24 picture of this image's size into the shared pixels, first waiting
  // for the server to finish reading the previous picture.
  void Fill(std::span<const std::uint8_t> rgb);
  // Draws the whole image at (x, y) of the drawable through the GC (its clip applies).
  void Put(Drawable drawable, GC gc, int x, int y);

 private:
  SharedImage(Display* display, XImage* image);

  Display* display_;
  XImage* image_;
  XShmSegmentInfo segment_{};
  bool attached_ = false;
  bool drawnSinceSync_ = false;  // a Put the server may still be reading from
};

}  // namespace ombrix::ui::fltk
