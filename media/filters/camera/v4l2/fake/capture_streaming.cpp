// CaptureNode's buffers, streaming and frames (the rules are in capture_node.h).
#include <linux/videodev2.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "media/filters/camera/v4l2/fake/capture_node.h"
#include "media/filters/camera/v4l2/fake/pixel_formats.h"

namespace ombrix::media::v4l2::fake {
namespace {

bool IsVideoCapture(const int* type) { return *type == V4L2_BUF_TYPE_VIDEO_CAPTURE; }

// The remainder below a microsecond is cut, not rounded: 1'500'000'999 ns becomes 1 s and 500'000
// us.
timeval ToTimeval(int64_t nanoseconds) {
  return {static_cast<time_t>(nanoseconds / 1'000'000'000),
          static_cast<suseconds_t>(nanoseconds % 1'000'000'000 / 1000)};
}

}  // namespace

// The order decides the answer: a camera that is gone reports POLLHUP even if frames still wait,
// and a stream without a first queued buffer is an error, not "nothing yet". Zero is left for a
// running stream whose next frame has not come.
short CaptureNode::PollStateLocked() const {
  if (!Present()) return POLLERR | POLLHUP;
  if (!streaming_ || waitingForBuffers_) return POLLERR;
  if (queue_.HasDone()) return POLLIN | POLLRDNORM;
  return 0;
}

// A close by a file that does not own the queue changes nothing. The thread is handed to the
// caller instead of being joined here, because its tick takes mutex_ and a join under that lock
// could wait forever.
std::unique_ptr<FrameThread> CaptureNode::ReleaseLocked(OpenFile& file) {
  if (owner_ != &file) return nullptr;
  StopStreamingLocked();
  queue_.Free();
  owner_ = nullptr;
  return std::move(thread_);
}

void* CaptureNode::Map(OpenFile&, size_t length, int prot, int flags, off_t offset, BufferMapping* mapping,
                       int* error) {
  std::lock_guard lock(mutex_);
  if (!Present()) {
    *error = ENODEV;
    return MAP_FAILED;
  }
  if (!queue_.Allocated()) {
    *error = EINVAL;
    return MAP_FAILED;
  }
  void* address = queue_.Memory()->Map(length, prot, flags, offset, &mapping->index, error);
  if (address != MAP_FAILED) mapping->memory = queue_.Memory();
  return address;
}

void CaptureNode::Unplugged() {
  // Locals are destroyed in reverse order, so this must stay declared above the lock guard.
  std::unique_ptr<FrameThread> retired;  // joined after the lock is let go
  std::lock_guard lock(mutex_);
  StopStreamingLocked();
  retired = std::move(thread_);
  RefreshReadinessLocked();
}

int CaptureNode::RequestBuffers(OpenFile& file, v4l2_requestbuffers* request) {
  if (request->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || request->memory != V4L2_MEMORY_MMAP) return EINVAL;
  if (Busy(file) || streaming_) return EBUSY;
  // The length is fixed from the format and size chosen now, which is why the format may not
  // change while buffers exist.
  const uint32_t length = ImageSize(*FindPixelFormat(format_->fourcc), size_.width, size_.height);
  const int error = queue_.Request(request, length);
  pictureIn_.assign(queue_.Allocated() ? queue_.Memory()->Count() : 0, std::nullopt);  // new memory holds none
  // A request that leaves no memory, such as a count of 0, also gives up ownership, so another
  // file can then take the queue.
  owner_ = queue_.Allocated() ? &file : nullptr;
  waitingForBuffers_ = true;
  RefreshReadinessLocked();
  return error;
}

int CaptureNode::QueueBuffer(OpenFile& file, v4l2_buffer* buffer) {
  if (Busy(file)) return EBUSY;
  const int error = queue_.Queue(buffer);
  // Only a successful queue clears the poll error; a refused buffer leaves the state as it was.
  if (error == 0) waitingForBuffers_ = false;
  RefreshReadinessLocked();
  return error;
}

int CaptureNode::DequeueBuffer(OpenFile& file, v4l2_buffer* buffer, std::unique_lock<std::mutex>& lock) {
  if (Busy(file)) return EBUSY;
  if (buffer->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || buffer->memory != V4L2_MEMORY_MMAP) return EINVAL;
  // Every condition is tested again after each wait, since the lock was free meanwhile and the
  // stream may have stopped or the camera gone. StopStreamingLocked wakes this wait for that
  // reason.
  while (true) {
    if (!Present()) return ENODEV;
    if (!streaming_) return EINVAL;
    if (queue_.HasDone()) break;
    if (file.NonBlocking()) return EAGAIN;
    changed_.wait(lock);
  }
  queue_.Dequeue(buffer);
  ++framesDequeued_;
  // With an unplug after 3 frames, the third dequeue brings the count to 3 and unplugs, yet this
  // call still returns 0 with its frame; the next one gets ENODEV.
  if (UnplugDueLocked()) {
    // The program has its last frame; the frame thread (if any) ends and is joined on close.
    MarkUnplugged();
    StopStreamingLocked();
  }
  RefreshReadinessLocked();
  return 0;
}

int CaptureNode::StreamOn(OpenFile& file, const int* type, std::unique_ptr<FrameThread>* retired) {
  if (!IsVideoCapture(type)) return EINVAL;
  if (Busy(file)) return EBUSY;
  if (!queue_.Allocated()) return EINVAL;
  // A repeated STREAMON succeeds without touching the clock, the session or the frame numbers.
  if (streaming_) return 0;
  *retired = std::move(thread_);  // a stopped stream's thread, joined once the lock is let go
  streaming_ = true;
  // The thread keeps its own copy of this number, so its ticks fail InSession as soon as session_
  // moves on.
  const uint64_t session = ++session_;
  clock_ = FrameClock{MonotonicNow(), IntervalNanoseconds(interval_)};
  nextFrame_ = 0;
  if (pacing_ == FramePacing::RealTime) {
    thread_ = std::make_unique<FrameThread>(clock_, [this, session](uint64_t frame) {
      std::lock_guard frameLock(frameMutex_);
      return TickHoldingFrameLock(session, frame);
    });
  }
  RefreshReadinessLocked();
  return 0;
}

int CaptureNode::StreamOff(OpenFile& file, const int* type, std::unique_ptr<FrameThread>* retired) {
  if (!IsVideoCapture(type)) return EINVAL;
  if (Busy(file)) return EBUSY;
  StopStreamingLocked();
  *retired = std::move(thread_);
  RefreshReadinessLocked();
  return 0;
}

// Raising session_ makes a frame still being drawn fail its second InSession test, so it is never
// written into a buffer that went back to the program. Stop only asks the thread to end; it may be
// waiting for the lock held here.
void CaptureNode::StopStreamingLocked() {
  streaming_ = false;
  ++session_;
  queue_.ReturnAll();
  waitingForBuffers_ = true;
  changed_.notify_all();
  if (thread_) thread_->Stop();
}

int CaptureNode::ProduceFrames(int frames) {
  std::lock_guard frameLock(frameMutex_);
  uint64_t session = 0;
  uint64_t deliveredBefore = 0;
  {
    std::lock_guard lock(mutex_);
    if (pacing_ != FramePacing::Manual || !InSession(session_)) return 0;
    session = session_;
    deliveredBefore = framesDelivered_;
  }
  for (int i = 0; i < frames; ++i) {
    // If the stream was restarted between ticks, this number belongs to the new stream, but the
    // tick refuses the old session before it advances nextFrame_.
    uint64_t frame = 0;
    {
      std::lock_guard lock(mutex_);
      frame = nextFrame_;
    }
    if (!TickHoldingFrameLock(session, frame)) break;
  }
  std::lock_guard lock(mutex_);
  // framesDelivered_ runs on across streams, hence the difference: 5 ticks with one frame dropped
  // give 4.
  return static_cast<int>(framesDelivered_ - deliveredBefore);
}

bool CaptureNode::UnplugDueLocked() const {
  const auto& after = Camera().unplugAfterFrames;
  return after.has_value() && framesDequeued_ >= *after;
}

bool CaptureNode::DroppedByDescription(uint64_t frame) const {
  return std::any_of(Camera().dropped.begin(), Camera().dropped.end(),
                     [frame](const DroppedFrames& range) { return frame >= range.first && frame <= range.last; });
}

bool CaptureNode::TickHoldingFrameLock(uint64_t session, uint64_t frame) {
  FrameRequest request;
  {
    std::lock_guard lock(mutex_);
    if (!InSession(session)) return false;
    // The number advances before the frame can be lost, which leaves the gap in the sequence. A
    // lost frame still returns true, as the stream goes on.
    nextFrame_ = frame + 1;
    if (DroppedByDescription(frame) || !queue_.HasQueued()) return true;
    request = {format_->fourcc, size_.width, size_.height, frame, Camera().mjpgWithoutHuffmanTables};
  }
  const RenderedFrame rendered = renderer_.Render(request);
  std::lock_guard lock(mutex_);
  // The lock was free during drawing, so the stream may have ended. In the same session the format
  // in the request still holds.
  if (!InSession(session)) return false;
  if (std::optional<uint32_t> index = queue_.NextQueued()) DeliverLocked(*index, rendered, frame);
  return true;
}

void CaptureNode::DeliverLocked(uint32_t index, const RenderedFrame& rendered, uint64_t frame) {
  const uint32_t length = queue_.Memory()->Length();
  const size_t size = rendered.raw ? rendered.raw->Size() : rendered.jpeg.size();
  auto used = static_cast<uint32_t>(std::min<size_t>(size, length));
  bool error = size == 0 || size > length;  // encoding failed, or the frame overflowed
  const uint32_t every = Camera().corruptEvery;
  // Frames count from 0, so with every = 3 frames 2, 5 and 8 are hit. A frame of 1000 bytes then
  // reports 500, and carries the error flag only if the description says flagged or it was already
  // bad.
  if (every != 0 && (frame + 1) % every == 0) {
    used /= 2;
    error = error || Camera().corruption == Corruption::Flagged;
  }
  WriteFrameLocked(index, rendered, frame, used);
  queue_.Complete(index, used, error, static_cast<uint32_t>(frame), ToTimeval(clock_.DueNs(frame)));
  ++framesDelivered_;
  changed_.notify_all();
  RefreshReadinessLocked();
}

// A raw picture is painted whole (a cut-short frame only says fewer bytes); a JPEG is copied as
// far as `bytes`.
void CaptureNode::WriteFrameLocked(uint32_t index, const RenderedFrame& rendered, uint64_t frame, size_t bytes) {
  uint8_t* buffer = queue_.Memory()->Bytes(index);
  std::optional<uint64_t>& held = pictureIn_[index];
  if (!rendered.raw) {
    // JPEG bytes overwrite any raw picture, so the next raw frame must not be painted as a change
    // to it.
    held.reset();
    std::memcpy(buffer, rendered.jpeg.data(), bytes);
  } else if (rendered.raw->Size() <= queue_.Memory()->Length()) {  // always: buffers are of its image size
    // Paint needs the number of the frame now in the buffer, so held is updated only afterwards.
    rendered.raw->Paint(frame, held, buffer);
    held = frame;
  }
}

}  // namespace ombrix::media::v4l2::fake
