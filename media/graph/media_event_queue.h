// MediaEventQueue: the graph's queue of media events between the filters that send them
// (IMediaEventSink::Notify) and the reader that takes them (IMediaEvent::GetEvent).
//
// The queue owns what a queued event's parameters own (see event_params.h) until the event is
// taken; the taker then owns it until FreeEventParams. Events still queued when the queue goes
// are freed with it.
//
// Lifetime: a member of the graph. Threads: any number of senders (streaming threads) and
// takers; mutex_ guards the list and nothing is called under it.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/win/types.h"

namespace ombrix::media {

struct MediaEvent {
  LONG code;
  LONG_PTR param1;
  LONG_PTR param2;
};

class MediaEventQueue {
 public:
  MediaEventQueue() = default;
  ~MediaEventQueue();
  MediaEventQueue(const MediaEventQueue&) = delete;
  MediaEventQueue& operator=(const MediaEventQueue&) = delete;

  // Queues the event and wakes a taker. The queue owns the parameters from this call on; when it
  // cannot store the event it frees them and returns E_OUTOFMEMORY.
  HRESULT Push(const MediaEvent& event);
  // The oldest event, waiting up to msTimeout ms for one (a negative time-out, INFINITE among
  // them, waits for ever). S_OK with *event filled; E_ABORT after the time-out.
  HRESULT Take(LONG msTimeout, MediaEvent* event);

 private:
  bool WaitForEventLocked(std::unique_lock<std::mutex>& lock, LONG msTimeout);

  std::mutex mutex_;
  std::condition_variable pushed_;
  std::deque<MediaEvent> events_;
};

}  // namespace ombrix::media
