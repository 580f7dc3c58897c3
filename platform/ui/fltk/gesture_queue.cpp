/*
 * Holds callbacks and runs them first in, first out.
 */
#include "platform/ui/fltk/gesture_queue.h"

#include <utility>

namespace ombrix::ui::fltk {

void GestureQueue::Push(std::function<void()> gesture) { queue_.push_back(std::move(gesture)); }

void GestureQueue::RunAll() {
  while (!queue_.empty()) {
    std::function<void()> gesture = std::move(queue_.front());
    // Removed before it runs, so a nested RunAll starts with the next gesture.
    queue_.pop_front();
    gesture();
  }
}

}  // namespace ombrix::ui::fltk
