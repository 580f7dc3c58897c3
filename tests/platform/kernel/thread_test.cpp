/*
 * Checks thread creation, suspension, exit codes, per-thread last errors and the tick counter.
 * Thread routines report back through a pointer parameter or their exit code, and in most tests
 * the main thread waits on the thread handle before it reads the result. Waits are bounded at 10
 * seconds, so a thread that does not finish fails the test instead of hanging it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/kernel/kernel.h"

namespace {

struct RunRecord {
  std::atomic<bool> ran{false};
  std::atomic<DWORD> seenId{0};
};

DWORD RecordAndReturnSeven(LPVOID parameter) {
  auto* record = static_cast<RunRecord*>(parameter);
  // Stored before ran is set, so a reader that sees ran as true also sees the id.
  record->seenId = GetCurrentThreadId();
  record->ran = true;
  return 7;
}

TEST(Thread, CreatedSuspendedRunsOnlyAfterResume) {
  RunRecord record;
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, RecordAndReturnSeven, &record, CREATE_SUSPENDED, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, 100), WAIT_TIMEOUT);
  EXPECT_FALSE(record.ran);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  // A thread that has not ended reports STILL_ACTIVE in place of an exit code.
  EXPECT_EQ(code, STILL_ACTIVE);

  // The return value is the suspend count before the call: 1 for a thread created suspended, 0 for
  // the ended thread below.
  EXPECT_EQ(ResumeThread(thread), 1u);
  ASSERT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(record.ran);
  EXPECT_EQ(record.seenId, id);
  EXPECT_NE(id, GetCurrentThreadId());
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 7u);
  EXPECT_EQ(ResumeThread(thread), 0u);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0) << "an ended thread stays signalled";
  CloseHandle(thread);
}

TEST(Thread, ClosingTheHandleEarlyLetsTheThreadFinish) {
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = CreateThread(
      nullptr, 0, [](LPVOID event) -> DWORD { return SetEvent(static_cast<HANDLE>(event)) ? 0 : 1; }, done,
      CREATE_SUSPENDED, nullptr);
  ResumeThread(thread);
  // The handle is gone from here on, so the thread's end can be seen just through the event it
  // sets.
  ASSERT_TRUE(CloseHandle(thread));
  EXPECT_EQ(WaitForSingleObject(done, 10000), WAIT_OBJECT_0);
  CloseHandle(done);
}

// Lives on the stack of the exiting thread; the flag is raised if that stack is unwound.
struct DestructorFlag {
  std::atomic<bool>* flag;
  ~DestructorFlag() { *flag = true; }
};

DWORD ExitFromNestedCall(LPVOID parameter) {
  DestructorFlag guard{static_cast<std::atomic<bool>*>(parameter)};
  // Called from an inner function, so the exit has to pass through two frames. Code 9 instead of 1
  // shows that the routine did not return normally.
  [] { ExitThread(9); }();
  return 1;  // not reached
}

TEST(Thread, ExitThreadSetsExitCodeAndUnwinds) {
  std::atomic<bool> unwound{false};
  HANDLE thread = CreateThread(nullptr, 0, ExitFromNestedCall, &unwound, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, 9u);
  EXPECT_TRUE(unwound);
  CloseHandle(thread);
}

TEST(Thread, NullRoutineIsRefused) {
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(LastError, IsPerThread) {
  SetLastError(ERROR_ACCESS_DENIED);
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](LPVOID) -> DWORD {
        DWORD initial = GetLastError();
        SetLastError(ERROR_INVALID_NAME);
        // Both conditions are folded into the exit code, which the main thread can read after the
        // wait.
        return initial == 0 && GetLastError() == static_cast<DWORD>(ERROR_INVALID_NAME) ? 1 : 0;
      },
      nullptr, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, 1u) << "a new thread starts with 0 and keeps its own value";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(thread);
}

TEST(TickCount, WrapsAroundAndDifferencesStayRight) {
  // Starts the counter 20 ms before its largest value. From 0xFFFFFFEB, 60 ms later it reads 39,
  // and the unsigned difference 39 - 0xFFFFFFEB is still 60.
  ombrix::kernel::testing::SetTickCountStart(0xFFFFFFFFu - 20);
  DWORD start = GetTickCount();
  EXPECT_GE(start, 0xFFFFFFFFu - 40);
  DWORD now = start;
  // The iteration limit ends the loop even if the counter stands still.
  for (int i = 0; i < 1000 && now - start < 60; ++i) {
    Sleep(5);
    now = GetTickCount();
  }
  EXPECT_LT(now, start) << "the counter must have wrapped";
  EXPECT_GE(now - start, 60u);
  EXPECT_LT(now - start, 60000u);
}

}  // namespace
