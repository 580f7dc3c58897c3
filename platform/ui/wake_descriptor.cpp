#include "platform/ui/wake_descriptor.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ombrix::ui::detail {

WakeDescriptor::WakeDescriptor() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  if (fd_ < 0) {
    std::fprintf(stderr, "ombrix: cannot open an eventfd for the message loop: %s\n", std::strerror(errno));
    std::exit(1);
  }
}

WakeDescriptor::~WakeDescriptor() { close(fd_); }

void WakeDescriptor::Signal() const noexcept {
  const std::uint64_t one = 1;
  // Fails only when the counter is about to overflow, which still leaves it readable.
  [[maybe_unused]] const ssize_t written = write(fd_, &one, sizeof one);
}

bool WakeDescriptor::Drain() const noexcept {
  std::uint64_t count = 0;
  // Non-blocking: EAGAIN when nothing was signalled.
  return read(fd_, &count, sizeof count) == static_cast<ssize_t>(sizeof count) && count > 0;
}

}  // namespace ombrix::ui::detail
