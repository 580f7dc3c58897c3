// AdviseScheduler: the timer behind a reference clock's AdviseTime and AdvisePeriodic.
//
// Keeps the pending advice requests and a worker thread that sets each request's kernel event
// when its time comes (once, or every period). Times are REFERENCE_TIME on the clock that `now`
// reads. The worker starts with the first request and ends with the scheduler. It wakes only when
// a request is due, or when one is added that is due before the time it sleeps until, so a
// periodic request costs one wake per period.
//
// Lifetime: owned by its clock; the destructor ends the worker (events still pending are simply
// never set). Threads: any thread may add and cancel requests; the worker only reads the clock
// and sets events, which it does with the lock released.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/win/types.h"

namespace ombrix::media {

class AdviseScheduler {
 public:
  using Now = std::function<REFERENCE_TIME()>;

  explicit AdviseScheduler(Now now);
  ~AdviseScheduler();
  AdviseScheduler(const AdviseScheduler&) = delete;
  AdviseScheduler& operator=(const AdviseScheduler&) = delete;

  // Sets `event` once at `due`. Returns the request's cookie (never 0), or 0 when the worker
  // cannot be started.
  DWORD_PTR AddOnce(REFERENCE_TIME due, HANDLE event);
  // Sets `event` at `first` and then every `period` (> 0) until cancelled. Cookie as above.
  DWORD_PTR AddPeriodic(REFERENCE_TIME first, REFERENCE_TIME period, HANDLE event);
  // True when the request was still pending.
  bool Cancel(DWORD_PTR cookie);

 private:
  struct Request {
    DWORD_PTR cookie;
    REFERENCE_TIME due;
    REFERENCE_TIME period;  // 0 for a one-shot request
    HANDLE event;
  };

  DWORD_PTR Add(Request request);
  void Run();
  // Takes the requests due at `now` out of (or, periodic, forward in) the list; returns their events.
  std::vector<HANDLE> TakeDueLocked(REFERENCE_TIME now);
  REFERENCE_TIME EarliestDueLocked() const;

  Now now_;
  std::mutex mutex_;  // guards every field below
  std::condition_variable changed_;
  std::vector<Request> requests_;
  DWORD_PTR nextCookie_ = 1;
  REFERENCE_TIME sleepingUntil_ = MAXLONGLONG;  // what the worker waits for; MAXLONGLONG: nothing yet
  bool ending_ = false;
  std::thread worker_;
};

}  // namespace ombrix::media
