/*
 * Moves buffer indices through a cycle: Queue puts a dequeued buffer on queued_, Complete shifts
 * it to done_ with its frame's details, and Dequeue hands it back to the program. Each buffer's
 * state must agree with the list that holds its index, so the methods change both together.
 * Request and Free replace or drop the whole set, and ReturnAll cuts the cycle short.
 */
#include "media/filters/camera/v4l2/fake/buffer_queue.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ombrix::media::v4l2::fake {
namespace {

// uvcvideo stamps buffers with the monotonic clock at the start of the frame.
constexpr uint32_t kTimestampFlags = V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC | V4L2_BUF_FLAG_TSTAMP_SRC_SOE;

}  // namespace

int BufferQueue::Request(v4l2_requestbuffers* request, uint32_t length) {
  if (request->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || request->memory != V4L2_MEMORY_MMAP) return EINVAL;
  // The old set goes before the new one is made, so after ENOMEM the queue is empty, not back to
  // its former buffers. Program mappings keep the old memory alive.
  Free();
  request->capabilities = V4L2_BUF_CAP_SUPPORTS_MMAP | V4L2_BUF_CAP_SUPPORTS_ORPHANED_BUFS;
  if (request->count == 0) return 0;
  // A request for 100 buffers gets 32, and the program learns this from the count written back.
  const uint32_t count = std::clamp<uint32_t>(request->count, 1, kMaxBuffers);
  int error = 0;
  std::shared_ptr<BufferMemory> memory = BufferMemory::Create(count, length, &error);
  if (!memory) {
    request->count = 0;
    return ENOMEM;
  }
  memory_ = std::move(memory);
  buffers_.assign(count, Buffer{});
  request->count = count;
  return 0;
}

void BufferQueue::Free() {
  memory_.reset();
  buffers_.clear();
  queued_.clear();
  done_.clear();
}

int BufferQueue::CheckKind(const v4l2_buffer& buffer) {
  if (buffer.type != V4L2_BUF_TYPE_VIDEO_CAPTURE || buffer.memory != V4L2_MEMORY_MMAP) return EINVAL;
  return 0;
}

// Wipes the caller's struct, so anything needed from it must be read first; index is passed by
// value for that reason. Needs a valid index and allocated memory.
void BufferQueue::Fill(uint32_t index, v4l2_buffer* buffer) const {
  const Buffer& state = buffers_[index];
  std::memset(buffer, 0, sizeof(*buffer));
  buffer->index = index;
  buffer->type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  buffer->memory = V4L2_MEMORY_MMAP;
  buffer->field = V4L2_FIELD_NONE;
  buffer->length = memory_->Length();
  buffer->m.offset = static_cast<uint32_t>(index * memory_->Stride());
  buffer->bytesused = state.bytesUsed;
  buffer->sequence = state.sequence;
  buffer->timestamp = state.timestamp;
  buffer->flags = kTimestampFlags;
  if (memory_->IsMapped(index)) buffer->flags |= V4L2_BUF_FLAG_MAPPED;
  if (state.state == State::Queued) buffer->flags |= V4L2_BUF_FLAG_QUEUED;
  if (state.state == State::Done) {
    buffer->flags |= V4L2_BUF_FLAG_DONE;
    if (state.error) buffer->flags |= V4L2_BUF_FLAG_ERROR;
  }
}

int BufferQueue::Query(v4l2_buffer* buffer) const {
  if (int error = CheckKind(*buffer)) return error;
  // Also refuses every index when nothing is allocated, which keeps Fill from using a null
  // memory_.
  if (buffer->index >= buffers_.size()) return EINVAL;
  Fill(buffer->index, buffer);
  return 0;
}

int BufferQueue::Queue(v4l2_buffer* buffer) {
  if (int error = CheckKind(*buffer)) return error;
  // Demanding the Dequeued state keeps an index from entering queued_ twice or being queued while
  // its frame still waits in done_.
  if (buffer->index >= buffers_.size() || buffers_[buffer->index].state != State::Dequeued) return EINVAL;
  const uint32_t index = buffer->index;
  buffers_[index].state = State::Queued;
  queued_.push_back(index);
  Fill(index, buffer);
  return 0;
}

int BufferQueue::Dequeue(v4l2_buffer* buffer) {
  if (int error = CheckKind(*buffer)) return error;
  if (done_.empty()) return EAGAIN;
  const uint32_t index = done_.front();
  done_.pop_front();
  Fill(index, buffer);  // while still done, so the program sees DONE (and ERROR), as videobuf2 gives
  buffers_[index].state = State::Dequeued;
  return 0;
}

std::optional<uint32_t> BufferQueue::NextQueued() const {
  if (queued_.empty()) return std::nullopt;
  return queued_.front();
}

// The index must be in queued_, as one from NextQueued is, because erase needs a real element.
void BufferQueue::Complete(uint32_t index, uint32_t bytesUsed, bool error, uint32_t sequence, timeval timestamp) {
  queued_.erase(std::find(queued_.begin(), queued_.end(), index));
  Buffer& buffer = buffers_[index];
  buffer = Buffer{State::Done, bytesUsed, error, sequence, timestamp};
  done_.push_back(index);
}

void BufferQueue::ReturnAll() {
  // Only the state is reset: bytesUsed, sequence and timestamp keep the last frame's values until
  // the next Complete, and Query still reports them.
  for (Buffer& buffer : buffers_) buffer.state = State::Dequeued;
  queued_.clear();
  done_.clear();
}

}  // namespace ombrix::media::v4l2::fake
