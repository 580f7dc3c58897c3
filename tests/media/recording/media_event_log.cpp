/*
 * Moves events from the graph's queue into a growing vector, and answers waits and counts from
 * that vector. TakeOne is the one place that dequeues; the other methods loop over it or read what
 * it stored.
 */
#include "tests/media/recording/media_event_log.h"

#include <algorithm>

namespace ombrix::media::recording {
namespace {

// Short enough that a condition on something other than events (the stream position) is seen
// soon after it holds.
constexpr LONG kTakeSliceMs = 10;

}  // namespace

bool EventMatch::Matches(const MediaEventRecord& record) const {
  return record.code == code && (!param1 || *param1 == record.param1) && (!param2 || *param2 == record.param2);
}

bool MediaEventLog::TakeOne(LONG waitMs) {
  MediaEventRecord record;
  // A time-out ends here with nothing recorded, so an empty queue adds no blank record.
  if (events_->GetEvent(&record.code, &record.param1, &record.param2, waitMs) != S_OK) return false;
  records_.push_back(record);
  events_->FreeEventParams(record.code, record.param1, record.param2);
  return true;
}

bool MediaEventLog::TakeUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    // The condition is tested before the deadline, so a zero time-out still succeeds when the
    // records already satisfy it.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    TakeOne(kTakeSliceMs);
  }
  return true;
}

bool MediaEventLog::WaitFor(const EventMatch& match, int count, std::chrono::milliseconds timeout) {
  return TakeUntil([&] { return Count(match) >= count; }, timeout);
}

void MediaEventLog::TakeQueued() {
  while (TakeOne(0)) {
  }
}

int MediaEventLog::Count(const EventMatch& match) const {
  return static_cast<int>(
      std::count_if(records_.begin(), records_.end(), [&](const MediaEventRecord& r) { return match.Matches(r); }));
}

}  // namespace ombrix::media::recording
