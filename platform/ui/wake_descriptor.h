// Internal: a descriptor that wakes a poll(2), for waits that must also watch other descriptors.
//
// An eventfd: Signal adds to its counter and makes it readable, Drain reads the counter back to
// zero. Signals before a wait are kept until drained, so none is lost.
// Lifetime: the descriptor is opened by the constructor and closed by the destructor; one that
// cannot be opened ends the process with a line on stderr, as no wait could work without it.
// Threads: Signal from any thread and from a signal handler (it only calls write(2)); Drain by
// the waiter. No lock.
#pragma once

namespace ombrix::ui::detail {

class WakeDescriptor {
 public:
  WakeDescriptor();
  ~WakeDescriptor();
  WakeDescriptor(const WakeDescriptor&) = delete;
  WakeDescriptor& operator=(const WakeDescriptor&) = delete;

  // For poll(2) with POLLIN.
  int Fd() const { return fd_; }
  void Signal() const noexcept;
  // True when it had been signalled since the last Drain.
  bool Drain() const noexcept;

 private:
  int fd_;
};

}  // namespace ombrix::ui::detail
