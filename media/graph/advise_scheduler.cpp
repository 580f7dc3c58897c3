#include "media/graph/advise_scheduler.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "media/base/clock.h"
#include "platform/kernel/event.h"

namespace ombrix::media {
namespace {

// The worker looks at the clock at least this often, so a far-off time never turns into a
// duration the standard clocks cannot hold.
constexpr REFERENCE_TIME kLongestSleep = 10 * UNITS_PER_SECOND;

// Ten units make a microsecond, and the extra one keeps rounding from waking the worker just short
// of the due time: 25 units give 2 + 1 = 3 us.
std::chrono::microseconds ToSleep(REFERENCE_TIME units) {
  return std::chrono::microseconds(std::clamp<REFERENCE_TIME>(units, 0, kLongestSleep) / 10 + 1);
}

}  // namespace

AdviseScheduler::AdviseScheduler(Now now) : now_(std::move(now)) {}

AdviseScheduler::~AdviseScheduler() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so the worker cannot miss it between testing the flag and starting to
    // wait.
    ending_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

DWORD_PTR AdviseScheduler::AddOnce(REFERENCE_TIME due, HANDLE event) { return Add({0, due, 0, event}); }

DWORD_PTR AdviseScheduler::AddPeriodic(REFERENCE_TIME first, REFERENCE_TIME period, HANDLE event) {
  return Add({0, first, period, event});
}

DWORD_PTR AdviseScheduler::Add(Request request) {
  std::lock_guard lock(mutex_);
  if (!worker_.joinable()) {
    try {
      worker_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      return 0;
    }
  }
  request.cookie = nextCookie_++;
  // The worker sleeps until the earliest time it knows; it needs waking only to plan an earlier one.
  const bool earlier = request.due < sleepingUntil_;
  requests_.push_back(request);
  if (earlier) changed_.notify_all();
  return request.cookie;
}

// The worker is not woken: at worst it wakes once more, at the time it had planned, to find nothing.
bool AdviseScheduler::Cancel(DWORD_PTR cookie) {
  std::lock_guard lock(mutex_);
  auto found =
      std::find_if(requests_.begin(), requests_.end(), [cookie](const Request& r) { return r.cookie == cookie; });
  if (found == requests_.end()) return false;
  requests_.erase(found);
  return true;
}

void AdviseScheduler::Run() {
  std::unique_lock lock(mutex_);
  while (!ending_) {
    // One look at the clock per wake: what is due is set, then the worker sleeps until the next.
    const REFERENCE_TIME now = now_();
    std::vector<HANDLE> due = TakeDueLocked(now);
    if (!due.empty()) {
      sleepingUntil_ = MAXLONGLONG;  // requests added meanwhile wake the worker; it plans afresh
      lock.unlock();
      for (HANDLE event : due) SetEvent(event);
      lock.lock();
    }
    sleepingUntil_ = EarliestDueLocked();
    if (ending_) break;
    if (sleepingUntil_ == MAXLONGLONG)
      changed_.wait(lock);
    else if (sleepingUntil_ > now)
      changed_.wait_for(lock, ToSleep(sleepingUntil_ - now));
  }
}

// A periodic request due at 100 with period 30, looked at when now is 175, yields one event and
// moves through 130 and 160 to 190.
std::vector<HANDLE> AdviseScheduler::TakeDueLocked(REFERENCE_TIME now) {
  std::vector<HANDLE> due;
  for (Request& request : requests_) {
    if (request.due > now) continue;
    due.push_back(request.event);
    if (request.period > 0) {
      // A late worker fires once and moves on, rather than in a burst of missed periods.
      while (request.due <= now)
        if (__builtin_add_overflow(request.due, request.period, &request.due)) request.due = MAXLONGLONG;
    }
  }
  // Uses the same now as the loop above, so just the one-shot requests whose events were collected
  // are dropped.
  std::erase_if(requests_, [now](const Request& r) { return r.period == 0 && r.due <= now; });
  return due;
}

REFERENCE_TIME AdviseScheduler::EarliestDueLocked() const {
  REFERENCE_TIME earliest = MAXLONGLONG;
  for (const Request& request : requests_) earliest = std::min(earliest, request.due);
  return earliest;
}

}  // namespace ombrix::media
