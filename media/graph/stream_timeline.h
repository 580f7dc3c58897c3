// StreamTimeline: where stream time stands for a graph moving between stopped, paused and running.
//
// Stream time is clock time minus the start time handed to the filters on Run; time spent paused
// does not count, so each Run after a pause moves the start time on by the pause. Stopped: 0.
// All times in 100-ns units on the graph's clock.
//
// Lifetime: a member of the graph. Threads: not thread-safe; the graph guards it.
#pragma once

#include "platform/win/types.h"

namespace ombrix::media {

class StreamTimeline {
 public:
  // Freezes stream time where it stands at `now` (0 when coming from stopped).
  void Pause(REFERENCE_TIME now);
  // Resumes from the frozen stream time; returns the start time for the filters.
  REFERENCE_TIME Run(REFERENCE_TIME now);
  void Stop();
  REFERENCE_TIME Position(REFERENCE_TIME now) const;

 private:
  bool running_ = false;
  REFERENCE_TIME start_ = 0;   // clock time of stream time 0, while running
  REFERENCE_TIME frozen_ = 0;  // stream time while paused or stopped
};

}  // namespace ombrix::media
