/*
 * Implements blocking waits over one process-wide mutex. A wait first tries to take its objects at
 * once; failing that, it registers a Waiter on each and sleeps, retrying after every wake-up. The
 * lock is held from the first check until the sleep begins, so a state change made under it cannot
 * be missed.
 */
#include "platform/kernel/kernel_object.h"

#include <algorithm>

namespace ombrix::kernel {

std::mutex& ObjectLock() {
  static std::mutex lock;
  return lock;
}

void KernelObject::AddWaiterLocked(Waiter* waiter) { waiters_.push_back(waiter); }

// Erases all equal entries, so an object listed twice in a wait is cleared by the first call and
// the second finds nothing.
void KernelObject::RemoveWaiterLocked(Waiter* waiter) { std::erase(waiters_, waiter); }

void KernelObject::WakeWaitersLocked() {
  for (Waiter* waiter : waiters_) waiter->wake.notify_one();
}

std::optional<std::chrono::steady_clock::time_point> DeadlineAfter(DWORD milliseconds) {
  if (milliseconds == INFINITE) return std::nullopt;
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

namespace {

// Takes the wait if it is satisfied now. Called with ObjectLock() held.
int TrySatisfyLocked(Waiter& waiter) {
  // A pulse satisfies the wait without looking at or consuming the object's state.
  if (waiter.pulsedIndex >= 0) return waiter.pulsedIndex;
  const auto& objects = waiter.objects;
  if (waiter.waitAll) {
    // Every object is tested before any is consumed, so an incomplete wait-all takes nothing.
    bool all = std::all_of(objects.begin(), objects.end(),
                           [](KernelObject* o) { return o->IsSignalledLocked(); });
    if (!all) return -1;
    for (KernelObject* o : objects) o->ConsumeLocked();
    return 0;
  }
  for (size_t i = 0; i < objects.size(); ++i) {
    if (objects[i]->IsSignalledLocked()) {
      objects[i]->ConsumeLocked();
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace

int WaitForObjects(const std::vector<KernelObject*>& objects, bool waitAll,
                   std::optional<std::chrono::steady_clock::time_point> deadline) {
  Waiter waiter;
  waiter.objects = objects;
  waiter.waitAll = waitAll;
  std::unique_lock lock(ObjectLock());
  int index = TrySatisfyLocked(waiter);
  // A time-out of 0 ends here with -1, never registering.
  if (index >= 0 || (deadline && *deadline <= std::chrono::steady_clock::now())) return index;
  for (KernelObject* o : objects) o->AddWaiterLocked(&waiter);
  while (index < 0) {
    if (!deadline) {
      waiter.wake.wait(lock);
    } else if (waiter.wake.wait_until(lock, *deadline) == std::cv_status::timeout) {
      // An object may have been signalled just as time ran out, so check once more.
      index = TrySatisfyLocked(waiter);
      break;
    }
    index = TrySatisfyLocked(waiter);
  }
  // The waiter is on this stack; leaving it registered after unlocking would leave dangling
  // pointers.
  for (KernelObject* o : objects) o->RemoveWaiterLocked(&waiter);
  return index;
}

}  // namespace ombrix::kernel
