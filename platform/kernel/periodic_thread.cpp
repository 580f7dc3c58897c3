/*
 * Runs a callback on a private thread, with one timed condition-variable wait serving as both the
 * interval timer and the stop signal.
 */
#include "platform/kernel/periodic_thread.h"

#include <unistd.h>

namespace ombrix::kernel {

PeriodicThread::PeriodicThread(std::chrono::milliseconds interval, std::function<void()> tick)
    : interval_(interval), tick_(std::move(tick)), owner_(::getpid()) {
  thread_ = std::make_unique<std::thread>([this] { Run(); });
}

PeriodicThread::~PeriodicThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (OwnedByThisProcess()) {
    thread_->join();
  } else {
    (void)thread_.release();  // the parent's thread: not ours to join, and std::thread may not go joinable
  }
}

bool PeriodicThread::OwnedByThisProcess() const { return ::getpid() == owner_; }

void PeriodicThread::Run() {
  std::unique_lock lock(mutex_);
  // A spurious wake goes back to waiting; only a timeout leads to a tick, so the first one comes a
  // full interval after construction.
  while (!wake_.wait_for(lock, interval_, [this] { return stopping_; })) {
    lock.unlock();
    tick_();
    lock.lock();
  }
}

}  // namespace ombrix::kernel
