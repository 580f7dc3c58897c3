/*
 * Merges per-stream queues by comparing only their heads, which gives time order as long as each
 * stream is pushed in its own order. Push and PopFrom keep queuedBytes_ equal to the payload bytes
 * held. PopReady tests whether the earliest object may go yet, while PopAny takes it without that
 * test.
 */
#include "media/filters/asf_mux/writer/interleaver.h"

#include <algorithm>
#include <limits>

namespace ombrix::media::asf {

Interleaver::Interleaver(size_t streamCount, InterleaveBounds bounds) : bounds_(bounds), streams_(streamCount) {}

void Interleaver::Push(QueuedObject object) {
  StreamQueue& queue = streams_.at(object.stream);
  queue.ended = false;
  // Counted before the move below takes the data out of object.
  queuedBytes_ += object.data.size();
  queue.objects.push_back(std::move(object));
}

void Interleaver::EndStream(size_t stream) { streams_.at(stream).ended = true; }

std::optional<size_t> Interleaver::EarliestStream() const {
  std::optional<size_t> earliest;
  for (size_t i = 0; i < streams_.size(); ++i) {
    if (streams_[i].objects.empty()) continue;
    if (!earliest || streams_[i].objects.front().time < streams_[*earliest].objects.front().time) earliest = i;
  }
  return earliest;
}

bool Interleaver::EveryLiveStreamHasData() const {
  return std::all_of(streams_.begin(), streams_.end(),
                     [](const StreamQueue& q) { return q.ended || !q.objects.empty(); });
}

REFERENCE_TIME Interleaver::NewestQueuedTime() const {
  // Survives only when all queues are empty, which PopReady rules out before it subtracts from the
  // result.
  REFERENCE_TIME newest = std::numeric_limits<REFERENCE_TIME>::min();
  for (const StreamQueue& q : streams_)
    if (!q.objects.empty()) newest = std::max(newest, q.objects.back().time);
  return newest;
}

QueuedObject Interleaver::PopFrom(size_t stream) {
  StreamQueue& queue = streams_[stream];
  QueuedObject object = std::move(queue.objects.front());
  queue.objects.pop_front();
  queuedBytes_ -= object.data.size();
  return object;
}

std::optional<QueuedObject> Interleaver::PopReady() {
  std::optional<size_t> earliest = EarliestStream();
  if (!earliest) return std::nullopt;
  const REFERENCE_TIME oldest = streams_[*earliest].objects.front().time;
  // With a window of 100 and a live stream that has nothing queued, an object at 0 stays while the
  // newest is at 100 and goes once one at 101 arrives, unless the byte limit frees it sooner.
  const bool mayGo = EveryLiveStreamHasData() || NewestQueuedTime() - oldest > bounds_.window ||
                     queuedBytes_ > bounds_.byteLimit;
  if (!mayGo) return std::nullopt;
  return PopFrom(*earliest);
}

std::optional<QueuedObject> Interleaver::PopAny() {
  std::optional<size_t> earliest = EarliestStream();
  if (!earliest) return std::nullopt;
  return PopFrom(*earliest);
}

std::optional<REFERENCE_TIME> Interleaver::HeadTime(size_t stream) const {
  const StreamQueue& queue = streams_.at(stream);
  if (queue.objects.empty()) return std::nullopt;
  return queue.objects.front().time;
}

}  // namespace ombrix::media::asf
