// Kernel handles and waiting on them.
//
// A HANDLE names a reference-counted kernel object (event, thread, message queue, device
// notification, file search). Each Create* returns a new handle holding one reference; CloseHandle
// drops it. Handle values are never reused within a process, so a stale handle fails cleanly
// (FALSE / WAIT_FAILED with ERROR_INVALID_HANDLE) instead of reaching another object.
// Every function here may be called from any thread.
#pragma once

#include "platform/win/types.h"

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED = 0x80;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

// Drops the handle's reference. FALSE with ERROR_INVALID_HANDLE for an unknown handle.
BOOL CloseHandle(HANDLE handle);

// Waits until the object is signalled: an event that is set (an auto-reset event is reset by the
// wait that sees it), a thread that has ended, a message queue that holds a message.
// Returns WAIT_OBJECT_0, WAIT_TIMEOUT after `milliseconds` (INFINITE waits for ever), or
// WAIT_FAILED with ERROR_INVALID_HANDLE for a handle that is unknown or not waitable.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// Waits for any (waitAll FALSE: returns WAIT_OBJECT_0 + index of the lowest signalled handle) or
// all (waitAll TRUE: returns WAIT_OBJECT_0 once every object is signalled at the same time, and
// only then consumes the auto-reset ones) of 1..MAXIMUM_WAIT_OBJECTS handles.
// WAIT_FAILED with ERROR_INVALID_PARAMETER for a bad count, ERROR_INVALID_HANDLE for a bad handle.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

namespace ombrix::kernel::testing {

// How many threads are blocked in WaitForSingleObject/WaitForMultipleObjects on the handle's
// object right now (0 for a bad handle; a ReadMsgQueue blocked on its own time-out is not
// counted), so a test can tell that a waiter has reached its wait before it signals.
size_t WaiterCount(HANDLE handle);

}  // namespace ombrix::kernel::testing
