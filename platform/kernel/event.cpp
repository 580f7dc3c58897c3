/*
 * Implements events as kernel objects whose set state is one flag, changed by the public calls
 * under the kernel's object lock. Setting raises the flag and wakes waiters; a pulse marks its
 * waiters directly, because the flag is down again before they can run. Set, reset and pulse share
 * one handle lookup that also reports a wrong handle.
 */
#include "platform/kernel/event.h"

#include <algorithm>
#include <memory>

#include "platform/kernel/handle_table.h"
#include "platform/kernel/named_objects.h"

namespace ombrix::kernel {
namespace {

class EventObject final : public KernelObject {
 public:
  EventObject(bool manualReset, bool signalled) : manualReset_(manualReset), signalled_(signalled) {}

  bool IsWaitable() const override { return true; }
  bool IsSignalledLocked() const override { return signalled_; }
  // A manual-reset event keeps its flag, so one wait does not use it up for the next.
  void ConsumeLocked() override {
    if (!manualReset_) signalled_ = false;
  }

  void SetLocked() {
    signalled_ = true;
    WakeWaitersLocked();
  }
  void ResetLocked() { signalled_ = false; }

  // Releases the current single-object and wait-any waiters directly: one for auto-reset.
  void PulseLocked() {
    for (Waiter* waiter : WaitersLocked()) {
      // Skipping waiters already pulsed lets a second pulse of an auto-reset event reach another
      // thread instead of being spent on one that has yet to run.
      if (waiter->waitAll || waiter->pulsedIndex >= 0) continue;
      auto it = std::find(waiter->objects.begin(), waiter->objects.end(), this);
      // Records which of the waiter's objects fired: an event third in its list gives 2.
      waiter->pulsedIndex = static_cast<int>(it - waiter->objects.begin());
      waiter->wake.notify_one();
      if (!manualReset_) break;
    }
    // A pulse without waiters is not remembered.
    signalled_ = false;
  }

 private:
  const bool manualReset_;
  bool signalled_;
};

NamedObjects<EventObject>& NamedEvents() {
  static NamedObjects<EventObject> names;
  return names;
}

// The shared pointer keeps the event alive during the action, even if its handle is closed
// meanwhile.
template <typename Action>
BOOL WithEvent(HANDLE handle, Action action) {
  std::shared_ptr<EventObject> event = LookupHandleAs<EventObject>(handle);
  if (!event) return InvalidHandle(FALSE);
  std::lock_guard lock(ObjectLock());
  action(*event);
  return TRUE;
}

}  // namespace
}  // namespace ombrix::kernel

using ombrix::kernel::EventObject;

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  auto create = [&] { return std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE); };
  std::shared_ptr<EventObject> event;
  bool existed = false;
  // An empty name counts as no name.
  if (name && *name) {
    event = ombrix::kernel::NamedEvents().OpenOrCreate(name, create, existed);
  } else {
    event = create();
  }
  HANDLE handle = ombrix::kernel::InsertHandle(std::move(event));
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL SetEvent(HANDLE event) {
  return ombrix::kernel::WithEvent(event, [](EventObject& e) { e.SetLocked(); });
}

BOOL ResetEvent(HANDLE event) {
  return ombrix::kernel::WithEvent(event, [](EventObject& e) { e.ResetLocked(); });
}

BOOL PulseEvent(HANDLE event) {
  return ombrix::kernel::WithEvent(event, [](EventObject& e) { e.PulseLocked(); });
}
