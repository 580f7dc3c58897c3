// MetadataNode: the metadata-only node a UVC webcam adds beside its capture node. Its device
// capabilities are V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING (no video capture), VIDIOC_ENUM_FMT
// and the format ioctls answer for V4L2_BUF_TYPE_META_CAPTURE only (one format, UVC payload
// headers) and list nothing for video capture. The fake does not stream metadata: the buffer
// ioctls give EINVAL, and poll reports POLLERR as for a queue that is not streaming. It has no
// controls, inputs or frame sizes (ENOTTY, as the kernel answers an ioctl a node lacks).
// Lifetime and threads: as FakeNode.
#pragma once

#include "media/filters/camera/v4l2/fake/fake_node.h"

namespace ombrix::media::v4l2::fake {

class MetadataNode final : public FakeNode {
 public:
  using FakeNode::FakeNode;

  int Ioctl(OpenFile& file, unsigned long request, void* arg) override;
  void* Map(OpenFile& file, size_t length, int prot, int flags, off_t offset, BufferMapping* mapping,
            int* error) override;
  void Unplugged() override;

 private:
  short PollStateLocked() const override;
  std::unique_ptr<FrameThread> ReleaseLocked(OpenFile&) override { return nullptr; }
};

}  // namespace ombrix::media::v4l2::fake
