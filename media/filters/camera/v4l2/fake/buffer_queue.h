// BufferQueue: a fake capture node's MMAP buffers and their states, by videobuf2's rules. A buffer
// is dequeued (the program's), queued (waiting for a frame) or done (holding a frame until
// VIDIOC_DQBUF). Frames fill queued buffers in the order they were queued; done buffers are
// dequeued in the order they were filled.
//
// The calls check what belongs to the buffers themselves (type, memory, index, state) and answer
// 0 or the errno; who may call them (the queue's owner) and when (streaming or not) is the node's
// business. Lifetime: a value type; the memory is shared with the program's mappings.
// Threads: the node's lock.
#pragma once

#include <linux/videodev2.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "media/filters/camera/v4l2/fake/buffer_memory.h"

namespace ombrix::media::v4l2::fake {

class BufferQueue {
 public:
  // The most buffers one request gets, as uvcvideo allows.
  static constexpr uint32_t kMaxBuffers = 32;

  // VIDIOC_REQBUFS: frees the buffers, then (count > 0) makes count buffers of `length` bytes
  // (count clamped to 1..kMaxBuffers and written back). EINVAL for another type or memory than
  // video capture MMAP; ENOMEM when memory cannot be had.
  int Request(v4l2_requestbuffers* request, uint32_t length);
  void Free();
  bool Allocated() const { return !buffers_.empty(); }
  const std::shared_ptr<BufferMemory>& Memory() const { return memory_; }

  int Query(v4l2_buffer* buffer) const;
  // VIDIOC_QBUF: EINVAL for a wrong type, memory or index, or a buffer not dequeued.
  int Queue(v4l2_buffer* buffer);
  // VIDIOC_DQBUF of the oldest done buffer: EAGAIN when none is done.
  int Dequeue(v4l2_buffer* buffer);
  bool HasDone() const { return !done_.empty(); }
  bool HasQueued() const { return !queued_.empty(); }

  // The frame side: the buffer the next frame goes into, and that frame's arrival.
  std::optional<uint32_t> NextQueued() const;
  void Complete(uint32_t index, uint32_t bytesUsed, bool error, uint32_t sequence, timeval timestamp);
  // VIDIOC_STREAMOFF: every buffer back to dequeued, its frame (if any) lost.
  void ReturnAll();

 private:
  enum class State { Dequeued, Queued, Done };
  struct Buffer {
    State state = State::Dequeued;
    uint32_t bytesUsed = 0;
    bool error = false;
    uint32_t sequence = 0;
    timeval timestamp{};
  };

  static int CheckKind(const v4l2_buffer& buffer);
  void Fill(uint32_t index, v4l2_buffer* buffer) const;

  std::shared_ptr<BufferMemory> memory_;
  std::vector<Buffer> buffers_;
  std::deque<uint32_t> queued_;
  std::deque<uint32_t> done_;
};

}  // namespace ombrix::media::v4l2::fake
