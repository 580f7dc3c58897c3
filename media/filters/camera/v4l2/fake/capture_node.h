// CaptureNode: a fake camera's video capture node, answering as uvcvideo does (the rules are in
// the comments of each group below and in frame_choices.h, control_set.h and buffer_queue.h).
//
// Formats: VIDIOC_ENUM_FMT, ENUM_FRAMESIZES, ENUM_FRAMEINTERVALS; G_FMT, TRY_FMT and S_FMT take
// the described format (an unknown pixel format gets the first one) at the nearest size, with
// bytesperline and sizeimage of the format; S_FMT is EBUSY while buffers are allocated and keeps
// the interval nearest the current one. G_PARM / S_PARM: the frame interval (S_PARM takes the
// nearest described one; EBUSY while streaming).
//
// Streaming: the first file to request buffers owns the queue until it frees them (REQBUFS 0) or
// closes; another file's REQBUFS, QBUF, DQBUF, STREAMON and STREAMOFF get EBUSY. REQBUFS is EBUSY
// while streaming; STREAMON needs buffers (EINVAL); STREAMOFF returns every buffer to the
// program. DQBUF waits for a frame unless the file is non-blocking (EAGAIN), and gives EINVAL
// when not streaming. poll: POLLERR while not streaming or before the first QBUF after REQBUFS or
// STREAMOFF, POLLIN | POLLRDNORM while a frame waits.
//
// Frames: frame k (sequence k from STREAMON) is due at FrameClock::DueNs(k) and is stamped with
// that time. It goes into the oldest queued buffer; with no buffer queued, or when the
// description drops it, it is lost and its sequence number goes missing. Frames come from the
// node's own thread in real time, or (manual pacing) only when ProduceFrames asks. Every Nth frame
// may be corrupt (camera_description.h); a frame larger than its buffer is cut and flagged. The
// camera unplugs itself right after the program has dequeued the described number of frames.
//
// Locks: the frame lock (one frame made at a time) is taken before the node's lock, and the
// picture is drawn with only the frame lock held, so ioctls wait for copying, never for drawing.
// Each buffer remembers which frame's picture it holds, so a raw frame rewrites only what moved
// since (raw_picture.h): a capture buffer is the camera's to write and the program's to read.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "media/filters/camera/v4l2/fake/buffer_queue.h"
#include "media/filters/camera/v4l2/fake/control_set.h"
#include "media/filters/camera/v4l2/fake/fake_node.h"
#include "media/filters/camera/v4l2/fake/frame_choices.h"
#include "media/filters/camera/v4l2/fake/frame_clock.h"
#include "media/filters/camera/v4l2/fake/frame_renderer.h"

namespace ombrix::media::v4l2::fake {

enum class FramePacing {
  RealTime,  // the node's own thread delivers frames at the chosen interval
  Manual,    // frames come only from ProduceFrames, stamped on the camera's clock
};

class CaptureNode final : public FakeNode {
 public:
  CaptureNode(NodeIdentity identity, std::shared_ptr<const CameraDescription> camera,
              std::shared_ptr<std::atomic<bool>> present, FramePacing pacing);
  ~CaptureNode() override;

  int Ioctl(OpenFile& file, unsigned long request, void* arg) override;
  void* Map(OpenFile& file, size_t length, int prot, int flags, off_t offset, BufferMapping* mapping,
            int* error) override;
  void Unplugged() override;

  // Manual pacing: lets `frames` frame times pass while streaming (each delivers a frame when a
  // buffer is queued and the frame is not dropped) and returns how many frames were delivered.
  // 0 when not streaming or when the pacing is real time.
  int ProduceFrames(int frames);

 private:
  short PollStateLocked() const override;
  std::unique_ptr<FrameThread> ReleaseLocked(OpenFile& file) override;

  // Formats, parameters and controls (capture_node.cpp).
  int DispatchLocked(OpenFile& file, unsigned long request, void* arg, std::unique_lock<std::mutex>& lock,
                     std::unique_ptr<FrameThread>* retired);
  int EnumerateFormat(v4l2_fmtdesc* entry) const;
  const FormatDescription* FindFormat(uint32_t fourcc) const;
  void FillFormat(const FormatDescription& format, FrameSize size, v4l2_format* out) const;
  int GetFormat(v4l2_format* format) const;
  int TryFormat(v4l2_format* format, const FormatDescription** chosen, FrameSize* size) const;
  int SetFormat(v4l2_format* format);
  int GetParameters(v4l2_streamparm* parameters) const;
  int SetParameters(v4l2_streamparm* parameters);
  const IntervalChoice& CurrentIntervals() const;

  // Buffers, streaming and frames (capture_streaming.cpp).
  bool Busy(const OpenFile& file) const { return owner_ != nullptr && owner_ != &file; }
  int RequestBuffers(OpenFile& file, v4l2_requestbuffers* request);
  int QueueBuffer(OpenFile& file, v4l2_buffer* buffer);
  int DequeueBuffer(OpenFile& file, v4l2_buffer* buffer, std::unique_lock<std::mutex>& lock);
  int StreamOn(OpenFile& file, const int* type, std::unique_ptr<FrameThread>* retired);
  int StreamOff(OpenFile& file, const int* type, std::unique_ptr<FrameThread>* retired);
  // Ends the stream (buffers back to the program, the frame thread asked to end); the thread
  // object stays in thread_ for a caller that is not the frame thread to join.
  void StopStreamingLocked();
  bool InSession(uint64_t session) const { return streaming_ && Present() && session_ == session; }
  // One frame time of stream `session`, with the frame lock held; false once that stream is over.
  bool TickHoldingFrameLock(uint64_t session, uint64_t frame);
  bool UnplugDueLocked() const;
  bool DroppedByDescription(uint64_t frame) const;
  void DeliverLocked(uint32_t index, const RenderedFrame& rendered, uint64_t frame);
  void WriteFrameLocked(uint32_t index, const RenderedFrame& rendered, uint64_t frame, size_t bytes);

  const FramePacing pacing_;

  // Under the node's lock (FakeNode::mutex_).
  ControlSet controls_;
  const FormatDescription* format_;
  FrameSize size_;
  v4l2_fract interval_;
  BufferQueue queue_;
  std::vector<std::optional<uint64_t>> pictureIn_;  // by buffer: the raw frame it holds, if any
  const OpenFile* owner_ = nullptr;
  bool streaming_ = false;
  bool waitingForBuffers_ = true;
  uint64_t session_ = 0;  // counts STREAMON and STREAMOFF, so a late frame of an old stream is dropped
  FrameClock clock_;
  uint64_t nextFrame_ = 0;
  uint64_t framesDelivered_ = 0;
  uint64_t framesDequeued_ = 0;  // since plug-in, for the described unplug
  std::condition_variable changed_;
  std::unique_ptr<FrameThread> thread_;

  std::mutex frameMutex_;   // before mutex_
  FrameRenderer renderer_;  // frameMutex_
};

}  // namespace ombrix::media::v4l2::fake
