// Internal to platform_kernel: the base of every object a HANDLE can name, and the waiting
// machinery that events, threads and message queues share.
//
// Waitable state of every object is guarded by the one kernel object lock (ObjectLock()). A
// waiting thread registers a Waiter on each object it waits on; a state change wakes the
// registered waiters, which re-check under the lock (so an auto-reset event is taken by exactly
// one of them). Objects live as long as a handle or a running thread holds a shared_ptr.
// Lock order: platform/LOCKING.md ("kernel objects").
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/win/types.h"

namespace ombrix::kernel {

std::mutex& ObjectLock();

class KernelObject;

// One thread's wait on a list of objects; lives on that thread's stack for the wait.
struct Waiter {
  std::condition_variable wake;
  std::vector<KernelObject*> objects;
  bool waitAll = false;
  int pulsedIndex = -1;  // set by PulseEvent: the wait is satisfied by objects[pulsedIndex]
};

class KernelObject {
 public:
  virtual ~KernelObject() = default;

  // Whether WaitForSingleObject accepts this object at all.
  virtual bool IsWaitable() const { return false; }
  // Must be called with ObjectLock() held.
  virtual bool IsSignalledLocked() const { return false; }
  // Called with ObjectLock() held when a wait is satisfied by this object (auto-reset).
  virtual void ConsumeLocked() {}

  void AddWaiterLocked(Waiter* waiter);
  void RemoveWaiterLocked(Waiter* waiter);
  // Wakes every registered waiter to re-check its wait.
  void WakeWaitersLocked();
  const std::vector<Waiter*>& WaitersLocked() const { return waiters_; }

 private:
  std::vector<Waiter*> waiters_;
};

// Waits on `objects` (all waitable) until any/all are signalled or `deadline` passes (nullopt:
// for ever). Returns the satisfying index (0 for waitAll), or -1 on time-out.
int WaitForObjects(const std::vector<KernelObject*>& objects, bool waitAll,
                   std::optional<std::chrono::steady_clock::time_point> deadline);

// The deadline `milliseconds` from now; nullopt for INFINITE.
std::optional<std::chrono::steady_clock::time_point> DeadlineAfter(DWORD milliseconds);

}  // namespace ombrix::kernel
