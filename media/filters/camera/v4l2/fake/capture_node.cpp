/*
 * Plays a capture device's driver: each ioctl takes the node's mutex, checks that the camera is
 * still plugged in and is dispatched to a handler that answers 0 or an errno. The current format,
 * size and interval form a chain in which each must be one the previous offers, so setting a
 * format also readjusts the interval. Controls and buffers are delegated to controls_ and queue_.
 * A frame thread that is no longer needed is moved out under the lock and joined after its
 * release.
 */
#include "media/filters/camera/v4l2/fake/capture_node.h"

#include <linux/videodev2.h>

#include <cerrno>
#include <cstring>

#include "media/filters/camera/v4l2/fake/pixel_formats.h"

namespace ombrix::media::v4l2::fake {
namespace {

constexpr char kInputName[] = "Camera 1";

// There is a single input, so a program that counts up from index 0 gets EINVAL at 1 and stops.
int EnumerateInput(v4l2_input* input) {
  if (input->index != 0) return EINVAL;
  std::memset(input, 0, sizeof(*input));
  std::memcpy(input->name, kInputName, sizeof(kInputName));
  input->type = V4L2_INPUT_TYPE_CAMERA;
  return 0;
}

}  // namespace

// The description must have at least one format. size_ is derived from format_, and interval_ from
// both through CurrentIntervals; members are initialised in declaration order, so the class must
// declare them in this order.
CaptureNode::CaptureNode(NodeIdentity identity, std::shared_ptr<const CameraDescription> camera,
                         std::shared_ptr<std::atomic<bool>> present, FramePacing pacing)
    : FakeNode(std::move(identity), std::move(camera), std::move(present)),
      pacing_(pacing),
      controls_(Camera().controls),
      format_(&Camera().formats.front()),
      size_(DefaultSize(*format_)),
      interval_(DefaultInterval(CurrentIntervals())) {}

CaptureNode::~CaptureNode() {
  // Locals are destroyed in reverse order, so this must be declared before the lock. Joining with
  // mutex_ held would hang if the thread were waiting for it.
  std::unique_ptr<FrameThread> retired;  // joined after the lock is let go
  std::lock_guard lock(mutex_);
  StopStreamingLocked();
  retired = std::move(thread_);
}

int CaptureNode::Ioctl(OpenFile& file, unsigned long request, void* arg) {
  if (arg == nullptr) return EFAULT;
  std::unique_ptr<FrameThread> retired;  // joined after the lock is let go
  std::unique_lock lock(mutex_);
  // Checked under the lock and before the dispatch, so once the camera is gone even an unknown
  // request gives ENODEV, not ENOTTY.
  if (!Present()) return ENODEV;
  return DispatchLocked(file, request, arg, lock, &retired);
}

// Called with mutex_ held. DequeueBuffer alone receives the lock itself, and StreamOn and
// StreamOff alone receive retired, through which a finished thread reaches Ioctl to be joined.
int CaptureNode::DispatchLocked(OpenFile& file, unsigned long request, void* arg, std::unique_lock<std::mutex>& lock,
                                std::unique_ptr<FrameThread>* retired) {
  switch (request) {
    case VIDIOC_QUERYCAP:
      return QueryCapabilities(static_cast<v4l2_capability*>(arg));
    case VIDIOC_ENUM_FMT:
      return EnumerateFormat(static_cast<v4l2_fmtdesc*>(arg));
    case VIDIOC_ENUM_FRAMESIZES: {
      auto* entry = static_cast<v4l2_frmsizeenum*>(arg);
      const FormatDescription* format = FindFormat(entry->pixel_format);
      return format ? EnumerateFrameSize(*format, entry) : EINVAL;
    }
    case VIDIOC_ENUM_FRAMEINTERVALS: {
      auto* entry = static_cast<v4l2_frmivalenum*>(arg);
      const FormatDescription* format = FindFormat(entry->pixel_format);
      return format ? EnumerateFrameInterval(*format, entry) : EINVAL;
    }
    case VIDIOC_G_FMT:
      return GetFormat(static_cast<v4l2_format*>(arg));
    case VIDIOC_TRY_FMT:
      // With null outputs the program's struct is adjusted but the node's own format stays as it
      // was.
      return TryFormat(static_cast<v4l2_format*>(arg), nullptr, nullptr);
    case VIDIOC_S_FMT:
      return SetFormat(static_cast<v4l2_format*>(arg));
    case VIDIOC_G_PARM:
      return GetParameters(static_cast<v4l2_streamparm*>(arg));
    case VIDIOC_S_PARM:
      return SetParameters(static_cast<v4l2_streamparm*>(arg));
    case VIDIOC_ENUMINPUT:
      return EnumerateInput(static_cast<v4l2_input*>(arg));
    case VIDIOC_G_INPUT:
      *static_cast<int*>(arg) = 0;
      return 0;
    case VIDIOC_S_INPUT:
      return *static_cast<int*>(arg) == 0 ? 0 : EINVAL;
    case VIDIOC_QUERYCTRL:
      return controls_.Query(static_cast<v4l2_queryctrl*>(arg));
    case VIDIOC_QUERYMENU:
      return controls_.QueryMenu(static_cast<v4l2_querymenu*>(arg));
    case VIDIOC_G_CTRL:
      return controls_.Get(static_cast<v4l2_control*>(arg));
    case VIDIOC_S_CTRL:
      return controls_.Set(static_cast<v4l2_control*>(arg));
    case VIDIOC_REQBUFS:
      return RequestBuffers(file, static_cast<v4l2_requestbuffers*>(arg));
    case VIDIOC_QUERYBUF:
      return queue_.Query(static_cast<v4l2_buffer*>(arg));
    case VIDIOC_QBUF:
      return QueueBuffer(file, static_cast<v4l2_buffer*>(arg));
    case VIDIOC_DQBUF:
      return DequeueBuffer(file, static_cast<v4l2_buffer*>(arg), lock);
    case VIDIOC_STREAMON:
      return StreamOn(file, static_cast<const int*>(arg), retired);
    case VIDIOC_STREAMOFF:
      return StreamOff(file, static_cast<const int*>(arg), retired);
    default:
      return ENOTTY;
  }
}

int CaptureNode::EnumerateFormat(v4l2_fmtdesc* entry) const {
  if (entry->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || entry->index >= Camera().formats.size()) return EINVAL;
  // Saved because the memset below clears the program's struct, index included.
  const uint32_t index = entry->index;
  // Dereferenced directly, so each fourcc in a description must be one that FindPixelFormat knows.
  const PixelFormatInfo& info = *FindPixelFormat(Camera().formats[index].fourcc);
  std::memset(entry, 0, sizeof(*entry));
  entry->index = index;
  entry->type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  entry->flags = info.compressed ? V4L2_FMT_FLAG_COMPRESSED : 0;
  // Copies at most one byte less than the field holds; the memset above has already supplied the
  // terminating zero.
  std::strncpy(reinterpret_cast<char*>(entry->description), info.description, sizeof(entry->description) - 1);
  entry->pixelformat = info.fourcc;
  return 0;
}

const FormatDescription* CaptureNode::FindFormat(uint32_t fourcc) const {
  for (const FormatDescription& format : Camera().formats)
    if (format.fourcc == fourcc) return &format;
  return nullptr;
}

// Overwrites the whole struct, so callers must take the requested format and size out of it
// beforehand.
void CaptureNode::FillFormat(const FormatDescription& format, FrameSize size, v4l2_format* out) const {
  const PixelFormatInfo& info = *FindPixelFormat(format.fourcc);
  std::memset(out, 0, sizeof(*out));
  out->type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  v4l2_pix_format& pix = out->fmt.pix;
  pix.width = size.width;
  pix.height = size.height;
  pix.pixelformat = format.fourcc;
  pix.field = V4L2_FIELD_NONE;
  pix.bytesperline = BytesPerLine(info, size.width);
  pix.sizeimage = ImageSize(info, size.width, size.height);
  pix.colorspace = V4L2_COLORSPACE_SRGB;
}

int CaptureNode::GetFormat(v4l2_format* format) const {
  if (format->type != V4L2_BUF_TYPE_VIDEO_CAPTURE) return EINVAL;
  FillFormat(*format_, size_, format);
  return 0;
}

int CaptureNode::TryFormat(v4l2_format* format, const FormatDescription** chosen, FrameSize* size) const {
  if (format->type != V4L2_BUF_TYPE_VIDEO_CAPTURE) return EINVAL;
  const FormatDescription* described = FindFormat(format->fmt.pix.pixelformat);
  // An unknown pixel format is replaced by the camera's first one instead of refused, so the
  // buffer type is the only thing that makes this call fail.
  if (described == nullptr) described = &Camera().formats.front();
  const FrameSize nearest = NearestSize(*described, {format->fmt.pix.width, format->fmt.pix.height});
  FillFormat(*described, nearest, format);
  if (chosen) *chosen = described;
  if (size) *size = nearest;
  return 0;
}

int CaptureNode::SetFormat(v4l2_format* format) {
  if (format->type != V4L2_BUF_TYPE_VIDEO_CAPTURE) return EINVAL;
  // Allocated buffers have a fixed length that suits the format they were made for, so the format
  // is locked until they are freed, even when nothing is streaming.
  if (queue_.Allocated() || streaming_) return EBUSY;
  const FormatDescription* chosen = nullptr;
  FrameSize size;
  // The result can be ignored, since the type, its one cause of failure, was checked above.
  TryFormat(format, &chosen, &size);
  format_ = chosen;
  size_ = size;
  // Must follow the two assignments above, because CurrentIntervals reads them. The old rate is
  // kept as closely as the new size allows: 1/30 s becomes 1/15 s if that is the only interval
  // offered.
  interval_ = NearestInterval(CurrentIntervals(), interval_);
  return 0;
}

// Relies on size_ being a size that format_ offers, which holds because the two are set together
// from NearestSize or DefaultSize.
const IntervalChoice& CaptureNode::CurrentIntervals() const { return SizeChoiceFor(*format_, size_)->intervals; }

int CaptureNode::GetParameters(v4l2_streamparm* parameters) const {
  if (parameters->type != V4L2_BUF_TYPE_VIDEO_CAPTURE) return EINVAL;
  // Clears only the parm union, so the type the program passed in survives.
  std::memset(&parameters->parm, 0, sizeof(parameters->parm));
  parameters->parm.capture.capability = V4L2_CAP_TIMEPERFRAME;
  parameters->parm.capture.timeperframe = interval_;
  return 0;
}

int CaptureNode::SetParameters(v4l2_streamparm* parameters) {
  if (parameters->type != V4L2_BUF_TYPE_VIDEO_CAPTURE) return EINVAL;
  // Unlike SetFormat, allocated buffers do not block this, as the interval has no bearing on their
  // length.
  if (streaming_) return EBUSY;
  interval_ = NearestInterval(CurrentIntervals(), parameters->parm.capture.timeperframe);
  // Writes back the interval actually chosen, which may differ from the one requested.
  return GetParameters(parameters);
}

}  // namespace ombrix::media::v4l2::fake
