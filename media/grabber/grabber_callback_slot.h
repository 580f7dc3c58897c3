// GrabberCallbackSlot: the routine a grabber calls for each sample it passes, with the context it
// was registered with.
//
// Lifetime: a member of its grabber. Threads: Set from any thread; Call on the streaming thread.
// The routine is called without the slot's lock held, so a routine may register another one; a
// sample already in Call when the routine is replaced may still reach the old one.
#pragma once

#include <mutex>

#include "media/base/grabber.h"

namespace ombrix::media {

class GrabberCallbackSlot {
 public:
  // Replaces the registered routine; null leaves the slot empty.
  void Set(GrabberSampleRoutine routine, DWORD context);
  // Calls the registered routine, if any, with sample (borrowed) and its context. Its result is
  // ignored: a diagnostic never holds the stream up.
  void Call(IMediaSample* sample) const;

 private:
  struct Registration {
    GrabberSampleRoutine routine = nullptr;
    DWORD context = 0;
  };

  mutable std::mutex mutex_;
  Registration registration_;  // guarded by mutex_
};

}  // namespace ombrix::media
