// StreamControlState: the schedule of one output pin under stream control, and which
// EC_STREAM_CONTROL_STARTED / _STOPPED events it owes.
//
// A sample with stream time t flows when start <= t < stop. With no request the pin flows. A start
// of "now" is due at once, a cancelled start (MAXLONGLONG) never comes; a stop of "now" is already
// past, a cancelled stop (MAXLONGLONG) never comes. Each request replaces the earlier one of its
// kind, and a replaced request owes no event. A start request owes one STARTED when its first
// sample flows. A stop request owes one STOPPED: when the first sample at or after the stop time
// arrives, or at once while the pin is not flowing (the filter is not running, or the last sample
// seen since Run did not flow, or none came yet). A stop answered at once stays in force: the pin
// lets nothing through until the next start request. Cancelling requests owe nothing.
// The first sample to flow after the pin let nothing through (a start after a stop, or the first
// of a run) reopens the stream: the pin marks it a discontinuity, so downstream can tell a
// paused stretch from samples that follow on.
// Lifetime: a member of its pin. Threads: none of its own; the pin serialises every call with its
// stream-control lock and sends the returned events after unlocking.
#pragma once

#include <optional>
#include <vector>

#include "media/base/stream_control.h"

namespace ombrix::media {

struct StreamControlEvent {
  LONG code;  // EC_STREAM_CONTROL_STARTED or EC_STREAM_CONTROL_STOPPED
  DWORD cookie;
  friend bool operator==(const StreamControlEvent&, const StreamControlEvent&) = default;
};

class StreamControlState {
 public:
  struct Decision {
    bool flows = true;
    bool reopens = false;  // flows, and the last sample checked while running did not
    std::vector<StreamControlEvent> events;  // to send before the sample is delivered
  };

  // start null: now; *start == MAXLONGLONG: cancel. Never owes an event at once.
  void StartAt(const REFERENCE_TIME* start, DWORD cookie);
  // stop null: now; *stop == MAXLONGLONG: cancel. The STOPPED event when it is owed at once.
  std::optional<StreamControlEvent> StopAt(const REFERENCE_TIME* stop, BOOL sendExtra, DWORD cookie);
  // Whether a sample at stream time t flows, and the events that decision settles.
  Decision Check(REFERENCE_TIME t);
  // The filter starts or stops running. Leaving Running ends the flow, so a stop still owed is
  // returned to be sent now.
  std::optional<StreamControlEvent> SetRunning(bool running);
  // The pin's stream ended while running (its source is gone): nothing flows from now on, so a
  // stop still owed is returned to be sent now, and a later stop is answered at once.
  std::optional<StreamControlEvent> EndFlow();
  void GetInfo(AM_STREAM_INFO* info) const;

 private:
  std::optional<StreamControlEvent> TakeOwedStop();

  static constexpr REFERENCE_TIME kNow = INT64_MIN;
  static constexpr REFERENCE_TIME kNever = MAXLONGLONG;

  REFERENCE_TIME start_ = kNow;
  REFERENCE_TIME stop_ = kNever;
  DWORD start_cookie_ = 0;
  DWORD stop_cookie_ = 0;
  bool start_owed_ = false;  // a STARTED event for the current start request
  bool stop_owed_ = false;   // a STOPPED event for the current stop request
  bool send_extra_ = false;  // let one more sample through at the stop
  bool running_ = false;
  bool flowing_ = false;  // the last sample checked while running flowed
  bool held_by_stop_ = false;  // a stop answered at once holds the pin off until the next start
};

}  // namespace ombrix::media
