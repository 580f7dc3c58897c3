// CaptureStream: streams one camera node. Start maps the driver's buffers, queues them all,
// turns streaming on and starts a thread of the stream's own, which waits in poll, dequeues each
// filled buffer, hands its frame to the sink (YUY2, or the camera's JPEG checked whole:
// frame_decoder.h) and queues the buffer again. Frames the driver skipped are counted from the
// sequence numbers; corrupt frames are counted and dropped. Unplugging (ENODEV, or poll reporting
// an error) ends the stream cleanly: streaming off, buffers unmapped and given back, then the
// sink told.
//
// Stop asks the thread to end and waits for it: the thread never waits longer than one short poll
// slice (and a real driver wakes it at once, since Stop also turns streaming off), plus the sink's
// call under way. Stop then leaves the device as before Start.
//
// Lifetime: the device handle and the sink must outlive the stream; the destructor stops it.
// Threads: Start, Stop and the queries from any thread except the stream's own (Stop there only
// asks, see FrameSink); the sink is called on the stream's thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "media/filters/camera/v4l2/device_handle.h"
#include "media/filters/camera/v4l2/format_negotiation.h"
#include "media/filters/camera/v4l2/frame_sink.h"
#include "platform/win/types.h"

namespace ombrix::media::v4l2 {

struct StreamCounts {
  std::uint64_t delivered = 0;  // frames handed to the sink
  std::uint64_t lost = 0;       // frames the driver skipped (sequence gaps)
  std::uint64_t dropped = 0;    // corrupt frames dropped here
};

class CaptureStream {
 public:
  static constexpr std::uint32_t kDefaultBuffers = 4;

  explicit CaptureStream(const DeviceHandle& device);
  ~CaptureStream();
  CaptureStream(const CaptureStream&) = delete;
  CaptureStream& operator=(const CaptureStream&) = delete;

  // Streams `format` (as NegotiateFormat set it) into sink. S_OK; E_UNEXPECTED while streaming
  // or on the stream's own thread; E_OUTOFMEMORY when no decoder can be made; the failure of
  // MappedBuffers::Request; ResultOfErrno of a failed QBUF or STREAMON (nothing is left mapped).
  // Counts start again from zero.
  HRESULT Start(const NegotiatedFormat& format, FrameSink& sink, std::uint32_t bufferCount = kDefaultBuffers);
  // Ends the stream; nothing after it reaches the sink. Harmless when not streaming.
  void Stop();

  // True from Start until Stop or the stream ending by itself.
  bool IsStreaming() const { return streaming_.load(); }
  StreamCounts Counts() const;

 private:
  class Session;

  void Run(std::unique_ptr<Session> session, FrameSink& sink);
  // Waits for the device and handles what it reports; false when the stream is over.
  bool Step(Session& session, FrameSink& sink);
  bool HandleBuffer(Session& session, FrameSink& sink);
  void End(Session& session, StreamEnd end, int error);
  bool OnOwnThread() const;

  const DeviceHandle& device_;
  std::mutex control_;   // serialises Start and Stop
  std::jthread worker_;  // guarded by control_
  std::atomic<bool> stopAsked_{false};
  std::atomic<bool> streaming_{false};
  std::atomic<std::uint64_t> delivered_{0};
  std::atomic<std::uint64_t> lost_{0};
  std::atomic<std::uint64_t> dropped_{0};
};

}  // namespace ombrix::media::v4l2
