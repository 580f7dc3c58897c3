// Gestures taken from real input while FLTK dispatches events, run on the core afterwards.
//
// A gesture can send messages whose handlers open a modal dialog, which pumps the view again; if
// that happened inside an FLTK event handler the widget being handled could be destroyed under
// it. So widgets only queue, and the view runs the queue after Fl::wait has returned.
// View thread only.
#pragma once

#include <deque>
#include <functional>

namespace ombrix::ui::fltk {

class GestureQueue {
 public:
  void Push(std::function<void()> gesture);
  // Runs the queued gestures in order, those queued meanwhile included. A nested pump started by
  // a gesture runs the rest, so every gesture runs once, in order.
  void RunAll();
  bool Empty() const { return queue_.empty(); }

 private:
  std::deque<std::function<void()>> queue_;
};

}  // namespace ombrix::ui::fltk
