// MediaEventLog: takes a graph's media events on the test's thread, keeps a record of each and
// frees its parameters at once, and waits for the ones a test needs, as the application's
// recorder does.
//
// Only the pin's address is kept from a stream-control event (as an identity, never used once
// freed); the filters hold their pins for the graph's life.
// Lifetime: borrows the IMediaEvent for its own life (a reference is held). Threads: one.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "media/base/media_event.h"
#include "platform/com/com_ptr.h"

namespace ombrix::media::recording {

struct MediaEventRecord {
  LONG code = 0;
  LONG_PTR param1 = 0;
  LONG_PTR param2 = 0;
};

// Which records count: the code, and each parameter when given.
struct EventMatch {
  explicit EventMatch(LONG eventCode) : code(eventCode) {}
  EventMatch& Param1(LONG_PTR value) {
    param1 = value;
    return *this;
  }
  EventMatch& Param2(LONG_PTR value) {
    param2 = value;
    return *this;
  }
  bool Matches(const MediaEventRecord& record) const;

  LONG code;
  std::optional<LONG_PTR> param1;
  std::optional<LONG_PTR> param2;
};

class MediaEventLog {
 public:
  explicit MediaEventLog(IMediaEvent* events) : events_(events) {}

  // Takes events until `done` holds after one (or at once, before any), or until the time-out.
  // True when done.
  bool TakeUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
  // Takes events until `count` matching events have come in all (those taken before included).
  // True when they did.
  bool WaitFor(const EventMatch& match, int count, std::chrono::milliseconds timeout);
  // Takes every event queued now, waiting for none.
  void TakeQueued();

  int Count(const EventMatch& match) const;
  const std::vector<MediaEventRecord>& Records() const { return records_; }

 private:
  // One event within `wait` ms; false when none came.
  bool TakeOne(LONG waitMs);

  ComPtr<IMediaEvent> events_;
  std::vector<MediaEventRecord> records_;
};

}  // namespace ombrix::media::recording
