/*
 * Reads the monotonic clock and runs the thread that sleeps until a frame is due and then ticks
 * every frame due by that time. Stop cuts the sleep short through the condition variable, and
 * mutex_ is not held during a tick.
 */
#include "media/filters/camera/v4l2/fake/frame_clock.h"

#include <time.h>

#include <chrono>
#include <utility>

namespace ombrix::media::v4l2::fake {

int64_t MonotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

FrameThread::FrameThread(FrameClock clock, std::function<bool(uint64_t)> tick)
    : clock_(clock), tick_(std::move(tick)), thread_([this] { Run(); }) {}

FrameThread::~FrameThread() {
  Stop();
  thread_.join();
}

void FrameThread::Stop() {
  std::lock_guard lock(mutex_);
  stopping_ = true;
  wake_.notify_all();
}

bool FrameThread::WaitFor(uint64_t frame) {
  std::unique_lock lock(mutex_);
  // The due time is checked again after each wake, so a spurious wake never ticks early.
  while (!stopping_) {
    const int64_t wait = clock_.DueNs(frame) - MonotonicNow();
    if (wait <= 0) return true;
    wake_.wait_for(lock, std::chrono::nanoseconds(wait));
  }
  return false;
}

void FrameThread::Run() {
  uint64_t next = 0;
  while (WaitFor(next)) {
    // Frames due by now: frame k is due once (k + 1) intervals have passed.
    const auto due = static_cast<uint64_t>((MonotonicNow() - clock_.startNs) / clock_.intervalNs);
    // With next at 2 and due at 10, next becomes 7: frames 7 to 9 run and 2 to 6 are skipped.
    if (due > next + kMaxCatchUp) next = due - kMaxCatchUp;
    for (; next < due; ++next)
      if (!tick_(next)) return;
  }
}

}  // namespace ombrix::media::v4l2::fake
