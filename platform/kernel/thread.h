// Threads: CreateThread and friends on top of real system threads.
//
// A thread object is signalled once its routine has returned (or it called ExitThread); its exit
// code is then readable. The thread keeps its own reference to the object, so closing the handle
// early neither stops nor leaks the thread. Any thread may call these.
#pragma once

#include "platform/win/types.h"

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);

constexpr DWORD CREATE_SUSPENDED = 0x4;
constexpr DWORD STILL_ACTIVE = 259;

// Starts `start(parameter)` on a new thread, held until ResumeThread when `flags` has
// CREATE_SUSPENDED. The stack size is ignored. `threadId` (optional) receives the id that
// GetCurrentThreadId returns on the new thread. Null with the last error on failure.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD flags, DWORD* threadId);

// Returns the previous suspend count (1 for a suspended thread, which now runs; 0 for a running
// one), or 0xFFFFFFFF with ERROR_INVALID_HANDLE.
DWORD ResumeThread(HANDLE thread);

// STILL_ACTIVE while the thread runs, then its exit code. FALSE for a bad handle or null out.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);

// Ends the calling thread with `exitCode`, unwinding its stack (destructors run). On a thread
// not made by CreateThread it ends that system thread.
[[noreturn]] void ExitThread(DWORD exitCode);

// Small stable numbers, unique within the process, for every thread (ours or not).
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();

// Sleeps at least `milliseconds`; Sleep(0) yields the processor.
void Sleep(DWORD milliseconds);
