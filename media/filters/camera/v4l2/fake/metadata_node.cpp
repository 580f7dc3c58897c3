/*
 * Answers for a node with one fixed metadata format and no streaming. Ioctl takes the node's lock
 * and checks presence before it dispatches, so no handler runs after an unplug. The poll state is
 * never 0, which makes the files' descriptors readable from the start.
 */
#include "media/filters/camera/v4l2/fake/metadata_node.h"

#include <linux/videodev2.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstring>

namespace ombrix::media::v4l2::fake {
namespace {

constexpr char kFormatDescription[] = "UVC Payload Header Metadata";
constexpr uint32_t kBufferSize = 10240;  // uvcvideo's metadata buffer

int EnumerateFormat(v4l2_fmtdesc* entry) {
  if (entry->type != V4L2_BUF_TYPE_META_CAPTURE || entry->index != 0) return EINVAL;
  // Clearing the entry also wipes its type, so the type is set again; the index was 0 already.
  std::memset(entry, 0, sizeof(*entry));
  entry->type = V4L2_BUF_TYPE_META_CAPTURE;
  std::memcpy(entry->description, kFormatDescription, sizeof(kFormatDescription));
  entry->pixelformat = V4L2_META_FMT_UVC;
  return 0;
}

int MetaFormat(v4l2_format* format) {
  if (format->type != V4L2_BUF_TYPE_META_CAPTURE) return EINVAL;
  // Only the union is cleared, so the caller's type stays. Whatever format was asked for is
  // replaced by the only one there is.
  std::memset(&format->fmt, 0, sizeof(format->fmt));
  format->fmt.meta.dataformat = V4L2_META_FMT_UVC;
  format->fmt.meta.buffersize = kBufferSize;
  return 0;
}

}  // namespace

int MetadataNode::Ioctl(OpenFile&, unsigned long request, void* arg) {
  if (arg == nullptr) return EFAULT;
  std::lock_guard lock(mutex_);
  if (!Present()) return ENODEV;
  switch (request) {
    case VIDIOC_QUERYCAP:
      return QueryCapabilities(static_cast<v4l2_capability*>(arg));
    case VIDIOC_ENUM_FMT:
      return EnumerateFormat(static_cast<v4l2_fmtdesc*>(arg));
    case VIDIOC_G_FMT:
    case VIDIOC_S_FMT:
    case VIDIOC_TRY_FMT:
      return MetaFormat(static_cast<v4l2_format*>(arg));
    case VIDIOC_REQBUFS:
    case VIDIOC_QUERYBUF:
    case VIDIOC_QBUF:
    case VIDIOC_DQBUF:
    case VIDIOC_STREAMON:
    case VIDIOC_STREAMOFF:
      return EINVAL;
    default:
      return ENOTTY;
  }
}

void* MetadataNode::Map(OpenFile&, size_t, int, int, off_t, BufferMapping*, int* error) {
  *error = Present() ? EINVAL : ENODEV;
  return MAP_FAILED;
}

// Does not set the presence flag itself; it only brings the descriptors in line with it.
void MetadataNode::Unplugged() {
  std::lock_guard lock(mutex_);
  RefreshReadinessLocked();
}

short MetadataNode::PollStateLocked() const { return Present() ? POLLERR : POLLERR | POLLHUP; }

}  // namespace ombrix::media::v4l2::fake
