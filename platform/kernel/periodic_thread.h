// PeriodicThread: a thread of its own that calls `tick` every `interval` until the object goes;
// destruction wakes it and joins it, waiting for a tick in progress to end.
//
// After fork the child has the object but not the thread: there, destruction lets the thread's
// state go without joining a thread that does not exist.
// Lock order: platform/LOCKING.md ("periodic thread"); `tick` runs with no lock held.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace ombrix::kernel {

class PeriodicThread {
 public:
  PeriodicThread(std::chrono::milliseconds interval, std::function<void()> tick);
  ~PeriodicThread();
  PeriodicThread(const PeriodicThread&) = delete;
  PeriodicThread& operator=(const PeriodicThread&) = delete;

  bool OwnedByThisProcess() const;

 private:
  void Run();

  const std::chrono::milliseconds interval_;
  const std::function<void()> tick_;
  const pid_t owner_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::unique_ptr<std::thread> thread_;
};

}  // namespace ombrix::kernel
