// SystemClock: a monotonic time in 100-ns units, and advice requests that set kernel events.
#include <gtest/gtest.h>

#include "media/filter_base/kernel_event.h"
#include "media/graph/system_clock.h"

namespace ombrix::media {
namespace {

constexpr DWORD kPatienceMs = 10000;  // only a lost signal fails, never a slow machine

class SystemClockTest : public ::testing::Test {
 protected:
  REFERENCE_TIME Now() {
    REFERENCE_TIME now = 0;
    EXPECT_EQ(clock->GetTime(&now), S_OK);
    return now;
  }
  static LONG_PTR AsParam(const KernelEvent& event) { return reinterpret_cast<LONG_PTR>(event.Get()); }

  ComPtr<SystemClock> clock = com::MakeComObject<SystemClock>();
  // Auto reset makes each successful wait consume the signal, so a further wait succeeds only if
  // the clock sets the event again.
  KernelEvent event{KernelEvent::Reset::Auto};
};

TEST_F(SystemClockTest, TimeNeverGoesBack) {
  REFERENCE_TIME previous = Now();
  for (int i = 0; i < 1000; ++i) {
    REFERENCE_TIME now = Now();
    // Equal readings pass, because two calls can fall within the same 100-ns unit.
    ASSERT_GE(now, previous);
    previous = now;
  }
  EXPECT_EQ(clock->GetTime(nullptr), E_POINTER);
}

TEST_F(SystemClockTest, AnAdviceAlreadyDueIsSignalledAtOnceAndOnlyOnce) {
  DWORD_PTR cookie = 0;
  // The due time is the base plus the offset; with an offset of 0 it has been reached by the time
  // the clock handles the request.
  ASSERT_EQ(clock->AdviseTime(Now(), 0, AsParam(event), &cookie), S_OK);
  EXPECT_NE(cookie, 0u);
  EXPECT_EQ(WaitForSingleObject(event.Get(), kPatienceMs), WAIT_OBJECT_0);
  EXPECT_EQ(clock->Unadvise(cookie), S_FALSE);  // spent
}

TEST_F(SystemClockTest, APeriodicAdviceKeepsSignallingUntilUnadvised) {
  DWORD_PTR cookie = 0;
  ASSERT_EQ(clock->AdvisePeriodic(Now(), UNITS_PER_MILLISECOND, AsParam(event), &cookie), S_OK);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(WaitForSingleObject(event.Get(), kPatienceMs), WAIT_OBJECT_0);
  // S_OK here shows that the advice is still registered after three signals, unlike a one-shot
  // advice, which is gone after its first.
  EXPECT_EQ(clock->Unadvise(cookie), S_OK);
  EXPECT_EQ(clock->Unadvise(cookie), S_FALSE);
}

TEST_F(SystemClockTest, AFarAdviceCanBeCancelledAndNeverFires) {
  DWORD_PTR cookie = 0;
  // For any current time above 0 this base plus MAXLONGLONG exceeds the 64-bit range, so a due
  // time that wrapped to a negative value would look long past and signal at once.
  ASSERT_EQ(clock->AdviseTime(Now(), MAXLONGLONG, AsParam(event), &cookie), S_OK);
  EXPECT_EQ(clock->Unadvise(cookie), S_OK);
  // The zero time-out only polls, so this catches a signal set up to this point.
  EXPECT_EQ(WaitForSingleObject(event.Get(), 0), WAIT_TIMEOUT);
}

TEST_F(SystemClockTest, BadRequestsAreRefused) {
  DWORD_PTR cookie = 0;
  EXPECT_EQ(clock->AdviseTime(0, 0, AsParam(event), nullptr), E_POINTER);
  // From here each call spoils one argument: a null event, a negative base time, then periods of 0
  // and -5.
  EXPECT_EQ(clock->AdviseTime(0, 0, 0, &cookie), E_INVALIDARG);
  EXPECT_EQ(clock->AdviseTime(-1, 0, AsParam(event), &cookie), E_INVALIDARG);
  EXPECT_EQ(clock->AdvisePeriodic(0, 0, AsParam(event), &cookie), E_INVALIDARG);
  EXPECT_EQ(clock->AdvisePeriodic(0, -5, AsParam(event), &cookie), E_INVALIDARG);
  EXPECT_EQ(clock->Unadvise(12345), S_FALSE);
}

}  // namespace
}  // namespace ombrix::media
