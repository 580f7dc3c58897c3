/*
 * Runs each CreateThread routine on a detached system thread paired with a ThreadObject that
 * handles refer to. Main waits until the suspend count is zero, runs the routine, then publishes
 * the exit code and wakes the waiters. ExitThread reaches that same ending by throwing
 * ThreadExitUnwind, which Main catches. The suspend count and the end state are shared under
 * ObjectLock(), while the thread's id and kind live in thread-local variables.
 */
#include "platform/kernel/thread.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <system_error>
#include <thread>

#include "platform/kernel/handle_table.h"

namespace ombrix::kernel {
namespace {

// Ids start at 1 because 0 in t_threadId means that none has been assigned yet.
std::atomic<DWORD> g_nextThreadId{1};
thread_local DWORD t_threadId = 0;
// Tells ExitThread whether Main is at the bottom of the stack to catch its exception.
thread_local bool t_isKernelThread = false;

// Unwinds a kernel thread's stack from ExitThread up to its entry.
struct ThreadExitUnwind {
  DWORD exitCode;
};

class ThreadObject final : public KernelObject {
 public:
  ThreadObject(LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD suspendCount)
      : start_(start), parameter_(parameter), suspendCount_(suspendCount),
        id_(g_nextThreadId.fetch_add(1)) {}

  bool IsWaitable() const override { return true; }
  bool IsSignalledLocked() const override { return ended_; }

  DWORD id() const { return id_; }

  // Runs on the new thread; `self` keeps the object alive until the end is published.
  static void Main(std::shared_ptr<ThreadObject> self) {
    // Set before the routine starts, so GetCurrentThreadId inside it returns the id that
    // CreateThread handed out.
    t_threadId = self->id_;
    t_isKernelThread = true;
    {
      std::unique_lock lock(ObjectLock());
      // The condition is tested before sleeping, so a ResumeThread that came before this point is
      // not lost.
      self->resumed_.wait(lock, [&] { return self->suspendCount_ == 0; });
    }
    DWORD exitCode = 0;
    try {
      exitCode = self->start_(self->parameter_);
    } catch (const ThreadExitUnwind& exit) {
      exitCode = exit.exitCode;
    }
    // The code and the ended flag change under one lock, so ExitCode cannot see the thread ended
    // with its code still missing.
    std::lock_guard lock(ObjectLock());
    self->exitCode_ = exitCode;
    self->ended_ = true;
    self->WakeWaitersLocked();
  }

  DWORD Resume() {
    std::lock_guard lock(ObjectLock());
    DWORD previous = suspendCount_;
    // The count stops at 0, so resuming a running thread changes nothing and returns 0. Only the
    // step from 1 to 0 notifies, and Main is the only waiter on resumed_.
    if (suspendCount_ > 0 && --suspendCount_ == 0) resumed_.notify_one();
    return previous;
  }

  DWORD ExitCode() {
    std::lock_guard lock(ObjectLock());
    return ended_ ? exitCode_ : STILL_ACTIVE;
  }

 private:
  const LPTHREAD_START_ROUTINE start_;
  const LPVOID parameter_;
  DWORD suspendCount_;  // guarded by ObjectLock()
  const DWORD id_;
  bool ended_ = false;  // guarded by ObjectLock()
  DWORD exitCode_ = 0;  // guarded by ObjectLock()
  std::condition_variable resumed_;
};

}  // namespace
}  // namespace ombrix::kernel

using ombrix::kernel::ThreadObject;

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD flags, DWORD* threadId) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto thread = std::make_shared<ThreadObject>(start, parameter, (flags & CREATE_SUSPENDED) ? 1 : 0);
  try {
    // Detached: the system thread ends on its own; the object outlives it only through handles.
    std::thread(&ThreadObject::Main, thread).detach();
  } catch (const std::system_error&) {
    // std::thread throws system_error when the system cannot start a thread; no handle has been
    // made at this point.
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // The new thread may already have finished, but the local reference keeps the object alive and
  // its id is const.
  if (threadId) *threadId = thread->id();
  return ombrix::kernel::InsertHandle(std::move(thread));
}

DWORD ResumeThread(HANDLE handle) {
  std::shared_ptr<ThreadObject> thread = ombrix::kernel::LookupHandleAs<ThreadObject>(handle);
  // 0 is a valid previous count, so failure needs a different value.
  if (!thread) return ombrix::kernel::InvalidHandle(DWORD{0xFFFFFFFF});
  return thread->Resume();
}

BOOL GetExitCodeThread(HANDLE handle, DWORD* exitCode) {
  std::shared_ptr<ThreadObject> thread = ombrix::kernel::LookupHandleAs<ThreadObject>(handle);
  if (!thread) return ombrix::kernel::InvalidHandle(FALSE);
  if (!exitCode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *exitCode = thread->ExitCode();
  return TRUE;
}

void ExitThread(DWORD exitCode) {
  // Throwing runs the destructors up to Main, which then publishes the code; a catch-all handler
  // in the routine that does not rethrow would stop the exit. Other threads have no Main to catch
  // it and end through pthread_exit, where the exit code is dropped.
  if (ombrix::kernel::t_isKernelThread) throw ombrix::kernel::ThreadExitUnwind{exitCode};
  pthread_exit(nullptr);
}

DWORD GetCurrentThreadId() {
  DWORD& id = ombrix::kernel::t_threadId;
  // A thread not made by CreateThread gets its number at its first call; `id` is a reference, so
  // the number sticks for later calls.
  if (id == 0) id = ombrix::kernel::g_nextThreadId.fetch_add(1);
  return id;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }

void Sleep(DWORD milliseconds) {
  if (milliseconds == 0) {
    std::this_thread::yield();
  } else if (milliseconds == INFINITE) {
    // INFINITE never returns; the loop sleeps a day at a time.
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
}
