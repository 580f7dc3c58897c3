#include "platform/ui/headless_view.h"

#include <poll.h>

#include <cerrno>
#include <chrono>

#include "platform/ui/termination_signals.h"

namespace ombrix::ui {
namespace {

using Clock = std::chrono::steady_clock;

// poll(2)'s time-out for what is left of the wait: -1 waits without end.
int PollTimeout(DWORD timeoutMs, Clock::time_point deadline) {
  if (timeoutMs == INFINITE) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

void HeadlessView::PumpInput(DWORD timeoutMs) {
  const detail::WakeDescriptor& termination = detail::TerminationWake();
  pollfd watched[2] = {{wake_.Fd(), POLLIN, 0}, {termination.Fd(), POLLIN, 0}};
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs == INFINITE ? 0 : timeoutMs);
  // A signal caught by this thread interrupts the wait; wait on for what is left of it.
  while (poll(watched, 2, PollTimeout(timeoutMs, deadline)) < 0 && errno == EINTR) {
  }
  // Drained whether or not poll saw them, so a wake that came meanwhile is not kept twice.
  wake_.Drain();
  termination.Drain();
}

}  // namespace ombrix::ui
