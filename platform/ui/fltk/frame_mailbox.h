// The newest frame of each window, handed from streaming threads to the view thread.
//
// Lifetime: owned by the view. Post may be called from any thread; TakeAll on the view thread.
// A frame posted before the previous one of the same window was taken replaces it.
// Lock order: platform/LOCKING.md ("view internals").
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/ui/view.h"

namespace ombrix::ui::fltk {

class FrameMailbox {
 public:
  using Frames = std::unordered_map<HWND, std::shared_ptr<const Frame>>;

  // True when the mailbox was empty, so the caller wakes the view thread once per batch.
  bool Post(HWND hwnd, std::shared_ptr<const Frame> frame);
  // Every frame posted since the last call, newest per window.
  Frames TakeAll();

 private:
  std::mutex mutex_;
  Frames pending_;  // guarded by mutex_
};

}  // namespace ombrix::ui::fltk
