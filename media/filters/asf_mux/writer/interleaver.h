// Interleaver: puts the objects of several streams into one order by presentation time, with a
// bounded amount of reordering.
//
// Objects of one stream arrive in their own time order, the streams independently. The earliest
// queued object is released once every stream that has not ended has something queued (nothing
// earlier can still come), or when holding it would exceed the bounds: a time window between the
// oldest and newest queued object, or a byte limit. So a stream that stalls delays the others by at
// most the window and memory never grows without bound; a late object is written late, not lost.
// Lifetime: owned by one writer. Not thread-safe: the writer's thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "media/base/clock.h"
#include "platform/win/types.h"

namespace ombrix::media::asf {

struct QueuedObject {
  size_t stream = 0;        // index into the file's streams
  REFERENCE_TIME time = 0;  // 100 ns
  bool keyFrame = false;
  std::vector<std::uint8_t> data;
};

struct InterleaveBounds {
  REFERENCE_TIME window = UNITS_PER_SECOND;  // of queued media, newest minus oldest
  size_t byteLimit = 16 * 1024 * 1024;  // queued payload bytes
};

class Interleaver {
 public:
  Interleaver(size_t streamCount, InterleaveBounds bounds);

  void Push(QueuedObject object);
  // The stream sends nothing more until its next Push; the others no longer wait for it.
  void EndStream(size_t stream);

  // The next object in time order if it may go now, else nothing.
  std::optional<QueuedObject> PopReady();
  // The next object in time order regardless of the bounds (at the end of the file).
  std::optional<QueuedObject> PopAny();

  // The time of the oldest object queued for the stream, if any.
  std::optional<REFERENCE_TIME> HeadTime(size_t stream) const;

  size_t queuedBytes() const { return queuedBytes_; }

 private:
  struct StreamQueue {
    std::deque<QueuedObject> objects;
    bool ended = false;
  };

  // The stream whose head is earliest (ties go to the lower stream), or nothing when all are empty.
  std::optional<size_t> EarliestStream() const;
  bool EveryLiveStreamHasData() const;
  REFERENCE_TIME NewestQueuedTime() const;
  QueuedObject PopFrom(size_t stream);

  const InterleaveBounds bounds_;
  std::vector<StreamQueue> streams_;
  size_t queuedBytes_ = 0;
};

}  // namespace ombrix::media::asf
