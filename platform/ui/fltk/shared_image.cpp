#include "platform/ui/fltk/shared_image.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace ombrix::ui::fltk {
namespace {

// A server that cannot reach our memory (a remote one) refuses the segment with an X error, not a
// return value; this notes it while the attach is synchronised. View thread only.
bool g_attachRefused = false;

int NoteAttachRefused(Display*, XErrorEvent*) {
  g_attachRefused = true;
  return 0;
}

// The images alive now, to route completion events to. View thread only.
std::vector<SharedImage*>& LiveImages() {
  static auto* images = new std::vector<SharedImage*>;
  return *images;
}

// The layout of a presented frame: B, G, R, unused bytes, 0x..RRGGBB read as a little-endian word.
bool IsPlainTrueColour(const XVisualInfo& visual) {
  return visual.c_class == TrueColor && visual.red_mask == 0xFF0000 && visual.green_mask == 0x00FF00 &&
         visual.blue_mask == 0x0000FF;
}

}  // namespace

SharedImage::SharedImage(Display* display, XImage* image) : display_(display), image_(image) {}

std::unique_ptr<SharedImage> SharedImage::Create(Display* display, const XVisualInfo& visual, int width, int height) {
  if (display == nullptr || width <= 0 || height <= 0 || !IsPlainTrueColour(visual) || !XShmQueryExtension(display)) {
    return nullptr;
  }
  std::unique_ptr<SharedImage> shared(new SharedImage(display, nullptr));
  XShmSegmentInfo& segment = shared->segment_;
  segment.shmid = -1;
  shared->image_ = XShmCreateImage(display, visual.visual, static_cast<unsigned>(visual.depth), ZPixmap, nullptr,
                                   &segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XImage* image = shared->image_;
  if (image == nullptr || image->bits_per_pixel != 32 || image->byte_order != LSBFirst) return nullptr;

  segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
  if (segment.shmid < 0) return nullptr;
  void* address = shmat(segment.shmid, nullptr, 0);
  // Marked for removal at once: the segment goes when both sides have detached, even after a crash.
  shmctl(segment.shmid, IPC_RMID, nullptr);
  if (address == reinterpret_cast<void*>(-1)) return nullptr;
  segment.shmaddr = image->data = static_cast<char*>(address);
  segment.readOnly = True;

  XSync(display, False);  // earlier requests' errors are not the attach's
  g_attachRefused = false;
  const auto previous = XSetErrorHandler(NoteAttachRefused);
  const Status attached = XShmAttach(display, &segment);
  XSync(display, False);
  XSetErrorHandler(previous);
  if (attached == 0 || g_attachRefused) return nullptr;
  shared->attached_ = true;
  shared->completionType_ = XShmGetEventBase(display) + ShmCompletion;
  LiveImages().push_back(shared.get());
  return shared;
}

SharedImage::~SharedImage() {
  std::erase(LiveImages(), this);
  if (attached_) {
    XShmDetach(display_, &segment_);
    XSync(display_, False);
  }
  if (segment_.shmaddr != nullptr) shmdt(segment_.shmaddr);
  if (image_ != nullptr) {
    image_->data = nullptr;  // the segment's, not Xlib's to free
    XDestroyImage(image_);
  }
}

bool SharedImage::NoteCompletion(const XEvent& event) {
  bool completion = false;  // a completion of an image gone since is ours as well
  for (SharedImage* image : LiveImages()) {
    if (event.type != image->completionType_) continue;
    completion = true;
    const auto& done = reinterpret_cast<const XShmCompletionEvent&>(event);
    if (done.shmseg == image->segment_.shmseg) image->putPending_ = false;
  }
  return completion;
}

void SharedImage::AwaitCompletion() {
  XEvent event;
  // Usually the view's event loop has seen the completion already; else it may be queued unread.
  while (putPending_ && XCheckTypedEvent(display_, completionType_, &event)) NoteCompletion(event);
  if (!putPending_) return;
  XSync(display_, False);  // the server has done every put once this returns
  while (XCheckTypedEvent(display_, completionType_, &event)) NoteCompletion(event);
  putPending_ = false;
}

void SharedImage::Fill(std::span<const std::uint32_t> pixels) {
  const int width = image_->width;
  const int height = image_->height;
  if (pixels.size() < static_cast<std::size_t>(width) * height) return;
  // A put is only queued until the server has done it; writing before would tear the last picture.
  AwaitCompletion();
  const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
  if (static_cast<std::size_t>(image_->bytes_per_line) == rowBytes) {
    std::memcpy(image_->data, pixels.data(), rowBytes * height);
    return;
  }
  for (int y = 0; y < height; ++y) {
    std::memcpy(image_->data + static_cast<std::size_t>(y) * image_->bytes_per_line,
                pixels.data() + static_cast<std::size_t>(y) * width, rowBytes);
  }
}

void SharedImage::Put(Drawable drawable, GC gc, int x, int y) {
  XShmPutImage(display_, drawable, gc, image_, 0, 0, x, y, static_cast<unsigned>(image_->width),
               static_cast<unsigned>(image_->height), True);
  putPending_ = true;
}

}  // namespace ombrix::ui::fltk
