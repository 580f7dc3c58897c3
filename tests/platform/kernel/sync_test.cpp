/*
 * Checks critical sections, events, multiple waits, handle validation and interlocked arithmetic.
 * Where a test depends on a thread being blocked, it polls WaiterCount through Eventually before
 * it signals, because a signal sent too soon would test a different case. TwoWaiters supplies two
 * blocked threads and a count of those released. Waits with a timeout of 0 serve as probes of an
 * event's state, but on an auto-reset event a successful probe also clears it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/kernel/kernel.h"
#include "tests/platform/kernel/test_support.h"

using ombrix::kernel::test::Eventually;
using ombrix::kernel::testing::WaiterCount;

namespace {

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  EnterCriticalSection(&section);
  ASSERT_TRUE(TryEnterCriticalSection(&section));  // second entry by the owner

  // The probe needs a thread of its own, since the owner could simply enter again. The join makes
  // the result ready to read, and a successful entry is undone so that the probe does not change
  // the state.
  auto otherCanEnter = [&] {
    bool entered = false;
    std::thread([&] {
      entered = TryEnterCriticalSection(&section) != FALSE;
      if (entered) LeaveCriticalSection(&section);
    }).join();
    return entered;
  };
  EXPECT_FALSE(otherCanEnter());
  LeaveCriticalSection(&section);
  EXPECT_FALSE(otherCanEnter()) << "one leave of two entries must keep the section owned";
  LeaveCriticalSection(&section);
  EXPECT_TRUE(otherCanEnter());

  {
    ombrix::kernel::CriticalSectionLock lock(section);
    EXPECT_FALSE(otherCanEnter());
  }
  EXPECT_TRUE(otherCanEnter());
  DeleteCriticalSection(&section);
  DeleteCriticalSection(&section);  // a second delete is harmless
}

// Two threads blocked on one event; counts how many got through.
struct TwoWaiters {
  HANDLE event;
  // Initialised before the constructor body starts the threads, which may raise it immediately.
  std::atomic<int> woke{0};
  std::thread a, b;

  // The threads keep a pointer to this object, so it has to stay in place and outlive them.
  explicit TwoWaiters(HANDLE e) : event(e) {
    auto wait = [this] {
      if (WaitForSingleObject(event, INFINITE) == WAIT_OBJECT_0) ++woke;
    };
    a = std::thread(wait);
    b = std::thread(wait);
  }
  // Tests call this before they signal; without it a thread that is still starting could miss a
  // pulse or find the event already set.
  bool BothWaiting() const {
    return Eventually([&] { return WaiterCount(event) == 2; });
  }
  // Once this returns the count is final, and the destructor finds nothing left to release.
  void Join() {
    a.join();
    b.join();
  }
  // A failed assertion must not leave a thread blocked on the event.
  ~TwoWaiters() {
    if (!a.joinable() && !b.joinable()) return;
    HANDLE release = event;
    std::thread releaser([release] {
      for (int i = 0; i < 2; ++i) SetEvent(release);
    });
    releaser.join();
    if (a.joinable()) a.join();
    if (b.joinable()) b.join();
  }
};

TEST(Event, AutoResetReleasesExactlyOneWaiterPerSet) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  TwoWaiters waiters(event);
  ASSERT_TRUE(waiters.BothWaiting());

  ASSERT_TRUE(SetEvent(event));
  ASSERT_TRUE(Eventually([&] { return waiters.woke == 1; }));
  // The released waiter consumed the set state, so the other one stays blocked.
  EXPECT_TRUE(Eventually([&] { return WaiterCount(event) == 1; }));
  EXPECT_EQ(waiters.woke, 1);
  // Times out because the released waiter used up the set state.
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);

  ASSERT_TRUE(SetEvent(event));
  waiters.Join();
  EXPECT_EQ(waiters.woke, 2);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  CloseHandle(event);
}

TEST(Event, ManualResetReleasesAllWaitersAndStaysSet) {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  TwoWaiters waiters(event);
  ASSERT_TRUE(waiters.BothWaiting());
  ASSERT_TRUE(SetEvent(event));
  waiters.Join();
  EXPECT_EQ(waiters.woke, 2);
  // Waiting does not clear a manual-reset event, so two probes in a row succeed until ResetEvent
  // is called.
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  ASSERT_TRUE(ResetEvent(event));
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  CloseHandle(event);
}

TEST(Event, PulseReleasesCurrentWaitersAndLeavesEventReset) {
  for (BOOL manual : {FALSE, TRUE}) {
    SCOPED_TRACE(manual ? "manual reset" : "auto reset");
    HANDLE event = CreateEventW(nullptr, manual, FALSE, nullptr);
    TwoWaiters waiters(event);
    ASSERT_TRUE(waiters.BothWaiting());
    ASSERT_TRUE(PulseEvent(event));
    // A pulse frees both waiters of a manual-reset event but one of an auto-reset event, and in
    // either case the event is left unset.
    ASSERT_TRUE(Eventually([&] { return waiters.woke == (manual ? 2 : 1); }));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    if (!manual) {
      // The second pulse has to find the remaining thread waiting, because a pulse is not
      // remembered for a later waiter and Join would then hang.
      EXPECT_TRUE(Eventually([&] { return WaiterCount(event) == 1; }));
      EXPECT_EQ(waiters.woke, 1);
      PulseEvent(event);
    }
    waiters.Join();
    EXPECT_EQ(waiters.woke, 2);
    CloseHandle(event);
  }
}

TEST(Event, InitialStateAndNamedEventsAreShared) {
  // Created set, so the first wait succeeds and, with auto reset, clears it for the second.
  HANDLE set = CreateEventW(nullptr, FALSE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(set, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(set, 0), WAIT_TIMEOUT);

  HANDLE first = CreateEventW(nullptr, TRUE, FALSE, u"kernel-test-event");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  // The same name opens the existing event through a new handle. The last error is how a caller
  // tells the two outcomes apart, so the first creation has to report success explicitly.
  HANDLE second = CreateEventW(nullptr, FALSE, FALSE, u"kernel-test-event");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_NE(first, second);
  SetEvent(first);
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
  for (HANDLE h : {set, first, second}) CloseHandle(h);
}

TEST(WaitForMultipleObjects, AnyReportsLowestSignalledAndAllTakesNothingUntilAllAreSet) {
  HANDLE autoEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE manualEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // The order of the array decides the result: the manual event is index 0 and the auto event
  // index 1.
  HANDLE both[] = {manualEvent, autoEvent};

  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_TIMEOUT);
  SetEvent(autoEvent);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
  SetEvent(autoEvent);
  SetEvent(manualEvent);
  // Both are set and the lowest index is reported. The auto event is not consumed by this wait, so
  // it is still set for the wait-all below.
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0);

  ResetEvent(manualEvent);
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_OBJECT_0) << "a failed wait-all must not consume";

  SetEvent(autoEvent);
  std::thread setter([&] {
    // Keeps the manual event unset until the main thread is blocked, so the wait-all really has to
    // wake up and check both events again.
    Eventually([&] { return WaiterCount(manualEvent) == 1; });
    SetEvent(manualEvent);
  });
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, INFINITE), WAIT_OBJECT_0);
  setter.join();
  // A completed wait-all takes the auto event's state but leaves the manual event set.
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_OBJECT_0);

  EXPECT_EQ(WaitForMultipleObjects(0, both, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  CloseHandle(autoEvent);
  CloseHandle(manualEvent);
}

TEST(Handle, BadHandlesFailCleanly) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  ASSERT_TRUE(CloseHandle(event));
  HANDLE bogus = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x12345678));
  // Covers a closed handle, a made-up value, null and INVALID_HANDLE_VALUE; none of them may be
  // treated as an object.
  for (HANDLE bad : {event, bogus, static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE}) {
    SetLastError(0);
    EXPECT_EQ(WaitForSingleObject(bad, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(bad));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(SetEvent(bad));
    // ResumeThread returns the previous suspend count, in which 0 is a normal answer, so failure
    // is reported as all bits set.
    EXPECT_EQ(ResumeThread(bad), 0xFFFFFFFFu);
  }
}

TEST(Handle, WrongKindOfObjectIsRefused) {
  MSGQUEUEOPTIONS options{sizeof(MSGQUEUEOPTIONS), 0, 0, 16, TRUE};
  HANDLE queue = CreateMsgQueue(nullptr, &options);
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  EXPECT_FALSE(SetEvent(queue));
  EXPECT_EQ(ResumeThread(event), 0xFFFFFFFFu);
  // Each kind of object has its own close call. A mismatched one must fail without destroying the
  // object, which the wait below confirms.
  EXPECT_FALSE(CloseMsgQueue(event));
  EXPECT_FALSE(FindClose(event));
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT) << "the event must survive the refused calls";
  EXPECT_TRUE(CloseMsgQueue(queue));
  EXPECT_TRUE(CloseHandle(event));
}

TEST(Interlocked, ReturnsDocumentedValuesAndIsAtomic) {
  LONG volatile value = 5;
  // Increment and decrement return the new value, while exchange and compare-exchange return the
  // old one. The comparand is the last argument, after the replacement.
  EXPECT_EQ(InterlockedIncrement(&value), 6);
  EXPECT_EQ(InterlockedDecrement(&value), 5);
  EXPECT_EQ(InterlockedExchange(&value, 9), 5);
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 8), 9);  // no match: unchanged
  EXPECT_EQ(value, 9);
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 9), 9);
  EXPECT_EQ(value, 1);

  LONG volatile counter = 0;
  std::thread threads[4];
  for (auto& t : threads)
    t = std::thread([&] {
      for (int i = 0; i < 10000; ++i) InterlockedIncrement(&counter);
    });
  for (auto& t : threads) t.join();
  // Four threads add 10000 each; a single lost update would leave the total below 40000.
  EXPECT_EQ(counter, 40000);
}

}  // namespace
