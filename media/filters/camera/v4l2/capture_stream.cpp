#include "media/filters/camera/v4l2/capture_stream.h"

#include <linux/videodev2.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "media/filters/camera/v4l2/device_errors.h"
#include "media/filters/camera/v4l2/frame_time.h"
#include "media/filters/camera/v4l2/mapped_buffers.h"
#include "media/filters/camera/v4l2/sequence_gaps.h"

namespace ombrix::media::v4l2 {
namespace {

// The longest the thread waits before looking whether it was asked to stop. Stop turns streaming
// off, which ends a wait in poll at once, so this only bounds a driver that does not wake it.
constexpr int kPollSliceMs = 100;

// The stream the calling thread runs, so Stop and Start can tell when they are called from a
// sink's callback.
thread_local const CaptureStream* tRunningStream = nullptr;

v4l2_buffer BufferQuery(std::uint32_t index = 0) {
  v4l2_buffer buffer{};
  buffer.index = index;
  buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  buffer.memory = V4L2_MEMORY_MMAP;
  return buffer;
}

int SetStreaming(const DeviceHandle& device, bool on) {
  int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  return device.Ioctl(on ? VIDIOC_STREAMON : VIDIOC_STREAMOFF, &type);
}

bool IsUnplug(int error) { return error == ENODEV || error == ENXIO; }

}  // namespace

// What one run of the stream owns: its buffers (unmapped and given back last), decoder and the
// frame counting, plus how it ended.
class CaptureStream::Session {
 public:
  Session(const NegotiatedFormat& format, std::unique_ptr<MappedBuffers> buffers, std::unique_ptr<FrameDecoder> decoder)
      : format(format), buffers(std::move(buffers)), decoder(std::move(decoder)) {}

  const NegotiatedFormat format;
  const std::unique_ptr<MappedBuffers> buffers;
  const std::unique_ptr<FrameDecoder> decoder;
  SequenceGaps gaps;
  std::optional<StreamEnd> end;
  int endError = 0;
};

CaptureStream::CaptureStream(const DeviceHandle& device) : device_(device) {}

CaptureStream::~CaptureStream() { Stop(); }

bool CaptureStream::OnOwnThread() const { return tRunningStream == this; }

HRESULT CaptureStream::Start(const NegotiatedFormat& format, FrameSink& sink, std::uint32_t bufferCount) {
  if (OnOwnThread()) return E_UNEXPECTED;
  std::lock_guard guard(control_);
  if (streaming_.load()) return E_UNEXPECTED;
  if (worker_.joinable()) worker_.join();  // a stream that ended by itself

  std::unique_ptr<FrameDecoder> decoder = FrameDecoder::Create(format);
  if (!decoder) return E_OUTOFMEMORY;
  std::unique_ptr<MappedBuffers> buffers;
  if (const HRESULT hr = MappedBuffers::Request(device_, bufferCount, &buffers); FAILED(hr)) return hr;
  for (std::uint32_t index = 0; index < buffers->Count(); ++index) {
    v4l2_buffer buffer = BufferQuery(index);
    if (const int error = device_.Ioctl(VIDIOC_QBUF, &buffer); error != 0) return ResultOfErrno(error);
  }
  if (const int error = SetStreaming(device_, true); error != 0) return ResultOfErrno(error);

  delivered_ = lost_ = dropped_ = 0;
  stopAsked_ = false;
  streaming_ = true;
  auto session = std::make_unique<Session>(format, std::move(buffers), std::move(decoder));
  worker_ = std::jthread([this, &sink, session = std::move(session)]() mutable { Run(std::move(session), sink); });
  return S_OK;
}

void CaptureStream::Stop() {
  if (OnOwnThread()) {
    stopAsked_ = true;  // the thread ends once the sink's call returns
    return;
  }
  std::lock_guard guard(control_);
  stopAsked_ = true;
  // Turning streaming off wakes a thread waiting in a real driver's poll at once.
  if (streaming_.load()) SetStreaming(device_, false);
  if (worker_.joinable()) worker_.join();
}

StreamCounts CaptureStream::Counts() const { return {delivered_.load(), lost_.load(), dropped_.load()}; }

void CaptureStream::Run(std::unique_ptr<Session> session, FrameSink& sink) {
  tRunningStream = this;
  while (!stopAsked_.load() && Step(*session, sink)) {
  }
  SetStreaming(device_, false);
  const std::optional<StreamEnd> end = session->end;
  const int error = session->endError;
  session.reset();  // unmaps and gives the buffers back before the sink hears of the end
  streaming_ = false;
  if (end && !stopAsked_.load()) sink.OnStreamEnded(*end, error);
  tRunningStream = nullptr;
}

bool CaptureStream::Step(Session& session, FrameSink& sink) {
  pollfd wait{device_.Fd(), POLLIN, 0};
  errno = 0;
  const int ready = device_.Io().Poll(&wait, 1, kPollSliceMs);
  if (stopAsked_.load()) return false;
  if (ready < 0) {
    const int error = errno != 0 ? errno : EIO;
    if (error == EINTR) return true;
    End(session, IsUnplug(error) ? StreamEnd::DeviceLost : StreamEnd::DeviceFailed, error);
    return false;
  }
  if (ready == 0) return true;
  if (wait.revents & (POLLERR | POLLHUP | POLLNVAL)) {
    End(session, StreamEnd::DeviceLost, ENODEV);
    return false;
  }
  if (!(wait.revents & POLLIN)) return true;
  return HandleBuffer(session, sink);
}

bool CaptureStream::HandleBuffer(Session& session, FrameSink& sink) {
  v4l2_buffer buffer = BufferQuery();
  if (const int error = device_.Ioctl(VIDIOC_DQBUF, &buffer); error != 0) {
    if (error == EAGAIN) return true;
    if (stopAsked_.load()) return false;  // Stop turned streaming off under us
    End(session, IsUnplug(error) ? StreamEnd::DeviceLost : StreamEnd::DeviceFailed, error);
    return false;
  }
  if (buffer.index >= session.buffers->Count()) {
    End(session, StreamEnd::DeviceFailed, EINVAL);
    return false;
  }
  const REFERENCE_TIME dequeuedAt = MonotonicNow();
  const std::uint32_t lostBefore = session.gaps.Observe(buffer.sequence);
  lost_ = session.gaps.Lost();

  const std::span<const std::uint8_t> mapped = session.buffers->Bytes(buffer.index);
  std::variant<DecodedFrame, FrameDrop> decoded = FrameDrop::ErrorFlag;
  if (!(buffer.flags & V4L2_BUF_FLAG_ERROR))
    decoded = session.decoder->Decode(mapped.first(std::min<std::size_t>(buffer.bytesused, mapped.size())));
  if (const FrameDrop* drop = std::get_if<FrameDrop>(&decoded)) {
    ++dropped_;
    sink.OnFrameDropped(*drop, buffer.sequence);
  } else {
    const DecodedFrame& picture = std::get<DecodedFrame>(decoded);
    CapturedFrame frame;
    frame.yuy2 = picture.yuy2;
    frame.width = session.format.width;
    frame.height = session.format.height;
    frame.captureTime = CaptureTimeOf(buffer, dequeuedAt);
    frame.sequence = buffer.sequence;
    frame.lostBefore = lostBefore;
    frame.framesLost = lost_.load();
    frame.framesDropped = dropped_.load();
    frame.cameraJpeg = picture.cameraJpeg;
    frame.wholeJpeg = picture.wholeJpeg;
    ++delivered_;
    sink.OnFrame(frame);
  }

  v4l2_buffer requeue = BufferQuery(buffer.index);
  if (const int error = device_.Ioctl(VIDIOC_QBUF, &requeue); error != 0) {
    if (stopAsked_.load()) return false;
    End(session, IsUnplug(error) ? StreamEnd::DeviceLost : StreamEnd::DeviceFailed, error);
    return false;
  }
  return true;
}

void CaptureStream::End(Session& session, StreamEnd end, int error) {
  session.end = end;
  session.endError = error;
}

}  // namespace ombrix::media::v4l2
