// AdviseScheduler: the worker behind the clock's advice wakes only when a request is due.
#include "media/graph/advise_scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "media/base/clock.h"
#include "media/filter_base/kernel_event.h"
#include "platform/kernel/handle.h"

namespace ombrix::media {
namespace {

constexpr DWORD kPatienceMs = 10000;  // only a lost signal fails, never a slow machine
constexpr REFERENCE_TIME kPeriod = 20 * UNITS_PER_MILLISECOND;

// Real time in 100-ns units, counting the worker's looks at it: it looks once per wake.
class CountingTime {
 public:
  REFERENCE_TIME operator()() {
    ++reads_;
    return Real();
  }
  static REFERENCE_TIME Real() {
    return std::chrono::duration_cast<std::chrono::duration<REFERENCE_TIME, std::ratio<1, UNITS_PER_SECOND>>>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  int Reads() const { return reads_.load(); }

 private:
  std::atomic<int> reads_{0};
};

TEST(AdviseSchedulerTest, APeriodicRequestWakesTheWorkerOncePerPeriodUntilCancelled) {
  CountingTime time;
  AdviseScheduler scheduler([&time] { return time(); });
  KernelEvent tick{KernelEvent::Reset::Auto};
  KernelEvent later{KernelEvent::Reset::Auto};
  const REFERENCE_TIME start = CountingTime::Real();
  const DWORD_PTR cookie = scheduler.AddPeriodic(start + kPeriod, kPeriod, tick.Get());
  ASSERT_NE(cookie, 0u);
  // Due after the next tick: planning it needs no wake of its own.
  ASSERT_NE(scheduler.AddOnce(start + 1000 * kPeriod, later.Get()), 0u);

  constexpr int kTicks = 5;
  for (int i = 0; i < kTicks; ++i) ASSERT_EQ(WaitForSingleObject(tick.Get(), kPatienceMs), WAIT_OBJECT_0) << i;
  const REFERENCE_TIME periods = (CountingTime::Real() - start) / kPeriod;
  EXPECT_GE(time.Reads(), kTicks);
  // One look per period that came due, and one when the first request started the worker.
  EXPECT_LE(time.Reads(), periods + 1) << "the worker woke between periods";

  EXPECT_TRUE(scheduler.Cancel(cookie));
  EXPECT_FALSE(scheduler.Cancel(cookie));
  tick.Clear();
  EXPECT_EQ(WaitForSingleObject(tick.Get(), 3 * kPeriod / UNITS_PER_MILLISECOND), static_cast<DWORD>(WAIT_TIMEOUT))
      << "a cancelled request went on ticking";
}

TEST(AdviseSchedulerTest, AnEarlierRequestIsSignalledBeforeTheOneTheWorkerSleepsFor) {
  CountingTime time;
  AdviseScheduler scheduler([&time] { return time(); });
  KernelEvent far{KernelEvent::Reset::Auto};
  KernelEvent soon{KernelEvent::Reset::Auto};
  const REFERENCE_TIME start = CountingTime::Real();
  ASSERT_NE(scheduler.AddOnce(start + 1000 * kPeriod, far.Get()), 0u);
  ASSERT_NE(scheduler.AddOnce(start + kPeriod, soon.Get()), 0u);
  EXPECT_EQ(WaitForSingleObject(soon.Get(), kPatienceMs), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(far.Get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

}  // namespace
}  // namespace ombrix::media
