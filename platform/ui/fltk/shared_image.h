// An X image whose pixels live in memory shared with the X server (MIT-SHM), so a picture reaches
// the display without passing through the connection: the view's way of drawing video frames.
//
// Made only for the view's display when the server offers shared memory to this client (a local
// server) and its visual is 32-bit true colour in the usual byte order (0x00RRGGBB), the layout of
// a presented frame; otherwise Create returns null and the caller draws another way.
// The server reports each finished put with a completion event; the pixels are rewritten only
// after it, so a picture is never torn, and with frames far apart no round trip is ever waited for.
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

  // Copies a top-down picture of this image's size, one 0x..RRGGBB word a pixel, into the shared
  // pixels, first waiting for the server to finish reading the previous picture.
  void Fill(std::span<const std::uint32_t> pixels);
  // Draws the whole image at (x, y) of the drawable through the GC (its clip applies).
  void Put(Drawable drawable, GC gc, int x, int y);

  // Takes note of a completion event of any live image; false for every other event, which the
  // caller handles as before. The view thread's event handling passes every event here.
  static bool NoteCompletion(const XEvent& event);

 private:
  SharedImage(Display* display, XImage* image);
  void AwaitCompletion();

  Display* display_;
  XImage* image_;
  XShmSegmentInfo segment_{};
  int completionType_ = 0;
  bool attached_ = false;
  bool putPending_ = false;  // a Put whose completion has not come yet: the server may still read
};

}  // namespace ombrix::ui::fltk
