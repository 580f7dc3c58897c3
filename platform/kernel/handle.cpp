/*
 * Turns handle values into objects, passes them to WaitForObjects and translates its index into a
 * Win32 result. A single wait is a multiple wait of one, so both share the same checks. Table
 * lookups finish before the object lock is taken, so the two locks are not held together here.
 */
#include "platform/kernel/handle.h"

#include <memory>
#include <vector>

#include "platform/kernel/handle_table.h"

using ombrix::kernel::InvalidHandle;
using ombrix::kernel::KernelObject;

BOOL CloseHandle(HANDLE handle) {
  if (!ombrix::kernel::RemoveHandle(handle)) return InvalidHandle(FALSE);
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  // Fixed once, before the lookups, so wake-ups during the wait do not extend the time-out.
  auto deadline = ombrix::kernel::DeadlineAfter(milliseconds);
  // The shared references keep every object alive for the whole wait, even if closed meanwhile.
  std::vector<std::shared_ptr<KernelObject>> held;
  std::vector<KernelObject*> objects;
  for (DWORD i = 0; i < count; ++i) {
    std::shared_ptr<KernelObject> object = ombrix::kernel::LookupHandle(handles[i]);
    // One bad handle fails the call before any object is consumed.
    if (!object || !object->IsWaitable()) return InvalidHandle(WAIT_FAILED);
    objects.push_back(object.get());
    held.push_back(std::move(object));
  }
  int index = ombrix::kernel::WaitForObjects(objects, waitAll != FALSE, deadline);
  // Index 2 becomes WAIT_OBJECT_0 + 2; a satisfied wait-all gives index 0.
  return index < 0 ? WAIT_TIMEOUT : WAIT_OBJECT_0 + static_cast<DWORD>(index);
}

namespace ombrix::kernel::testing {

size_t WaiterCount(HANDLE handle) {
  std::shared_ptr<KernelObject> object = LookupHandle(handle);
  if (!object) return 0;
  std::lock_guard lock(ObjectLock());
  return object->WaitersLocked().size();
}

}  // namespace ombrix::kernel::testing
