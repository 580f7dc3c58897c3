#include "platform/ui/fltk/frame_mailbox.h"

namespace ombrix::ui::fltk {

bool FrameMailbox::Post(HWND hwnd, std::shared_ptr<const Frame> frame) {
  std::shared_ptr<const Frame> replaced;  // released after the lock: it may be the last reference
  std::lock_guard lock(mutex_);
  const bool wasEmpty = pending_.empty();
  auto& slot = pending_[hwnd];
  replaced = std::move(slot);
  slot = std::move(frame);
  return wasEmpty;
}

FrameMailbox::Frames FrameMailbox::TakeAll() {
  Frames taken;
  std::lock_guard lock(mutex_);
  taken.swap(pending_);
  return taken;
}

}  // namespace ombrix::ui::fltk
