// Internal to platform_kernel: the process's table from HANDLE values to kernel objects.
//
// A handle holds one shared reference to its object. Values count up and are never reused.
// Thread-safe; the table's own lock is never held while an object is used or destroyed.
// Lock order: platform/LOCKING.md ("handle table").
#pragma once

#include <memory>

#include "platform/kernel/kernel_object.h"
#include "platform/kernel/last_error.h"
#include "platform/win/types.h"

namespace ombrix::kernel {

HANDLE InsertHandle(std::shared_ptr<KernelObject> object);
// Null for an unknown handle.
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);
// Removes the handle; returns its object (null when unknown) for the caller to drop.
std::shared_ptr<KernelObject> RemoveHandle(HANDLE handle);
// Removes the handle only when `matches` accepts its object; returns whether it did.
bool RemoveHandleIf(HANDLE handle, bool (*matches)(const KernelObject&));

// The object when the handle names one of type T; null otherwise.
template <typename T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}

template <typename T>
bool RemoveHandleOf(HANDLE handle) {
  return RemoveHandleIf(handle, [](const KernelObject& o) { return dynamic_cast<const T*>(&o) != nullptr; });
}

// Sets ERROR_INVALID_HANDLE and returns `result`, for the many bad-handle exits.
template <typename R>
R InvalidHandle(R result) {
  SetLastError(ERROR_INVALID_HANDLE);
  return result;
}

}  // namespace ombrix::kernel
