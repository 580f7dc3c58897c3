// FakeNode: one fake /dev/videoN node, and OpenFile: one open of it.
//
// A node answers the V4L2 ioctls of the files opened on it (Ioctl returns 0 or the errno) and
// tells poll what is ready. Every open file gets a real descriptor of its own (an eventfd) as its
// file descriptor: it can never be mistaken for another file of the process, and it is readable
// exactly while poll would report something for the file, so poll can wait on fake and real
// descriptors together. Once the camera is unplugged every ioctl gives ENODEV and poll reports
// POLLERR | POLLHUP.
//
// The nodes of one camera (a capture node and its metadata node) share their presence: unplugging
// one unplugs both.
// Lifetime: shared by the fake set and the files open on the node. Threads: any; each node has
// its own lock, taken only for short work (see capture_node.h for the frame side).
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "media/filters/camera/v4l2/fake/buffer_memory.h"
#include "media/filters/camera/v4l2/fake/camera_description.h"
#include "media/filters/camera/v4l2/fake/frame_clock.h"
#include "media/filters/camera/v4l2/fake/unique_fd.h"

namespace ombrix::media::v4l2::fake {

class FakeNode;

class OpenFile {
 public:
  OpenFile(std::shared_ptr<FakeNode> node, UniqueFd readiness, bool nonBlocking);

  int Fd() const { return readiness_.Get(); }
  FakeNode& Node() const { return *node_; }
  bool NonBlocking() const { return nonBlocking_; }

 private:
  friend class FakeNode;

  const std::shared_ptr<FakeNode> node_;
  const UniqueFd readiness_;
  const bool nonBlocking_;
  bool signalled_ = false;  // the node's lock
};

// What VIDIOC_QUERYCAP says about a node.
struct NodeIdentity {
  std::string path;  // "/dev/video0"
  std::string card;
  std::string busInfo;
  uint32_t capabilities = 0;  // the whole device's, with V4L2_CAP_DEVICE_CAPS
  uint32_t deviceCaps = 0;    // this node's
};

// A program's mapping of a capture buffer: the memory it belongs to and the buffer's index.
struct BufferMapping {
  std::shared_ptr<BufferMemory> memory;
  uint32_t index = 0;
};

class FakeNode : public std::enable_shared_from_this<FakeNode> {
 public:
  FakeNode(NodeIdentity identity, std::shared_ptr<const CameraDescription> camera,
           std::shared_ptr<std::atomic<bool>> present);
  virtual ~FakeNode();
  FakeNode(const FakeNode&) = delete;
  FakeNode& operator=(const FakeNode&) = delete;

  const std::string& Path() const { return identity_.path; }
  const CameraDescription& Camera() const { return *camera_; }
  bool Present() const { return *present_; }

  // open(2) of the node: ENOENT once unplugged, EACCES for an unopenable node.
  std::shared_ptr<OpenFile> Open(int flags, int* error);
  // close(2): what the file held (the buffer queue, a stream) is given up.
  void Release(OpenFile& file);
  virtual int Ioctl(OpenFile& file, unsigned long request, void* arg) = 0;
  // mmap(2) of a buffer (ENODEV once unplugged, EINVAL when there is no such buffer).
  virtual void* Map(OpenFile& file, size_t length, int prot, int flags, off_t offset, BufferMapping* mapping,
                    int* error) = 0;
  // poll(2)'s revents for the file: what is ready among `requested`, and POLLERR / POLLHUP.
  short PollEvents(const OpenFile& file, short requested);
  // The camera went: wake whoever waits and say so to poll.
  virtual void Unplugged() = 0;

 protected:
  // What poll reports for every file of the node now.
  virtual short PollStateLocked() const = 0;
  // Gives up what the file held; a frame thread that must end is handed back, to be joined once
  // the lock is released.
  virtual std::unique_ptr<FrameThread> ReleaseLocked(OpenFile& file) = 0;
  // Brings every file's readiness descriptor in line with PollStateLocked().
  void RefreshReadinessLocked();
  int QueryCapabilities(v4l2_capability* capability) const;
  void MarkUnplugged() { *present_ = false; }

  std::mutex mutex_;

 private:
  const NodeIdentity identity_;
  const std::shared_ptr<const CameraDescription> camera_;
  const std::shared_ptr<std::atomic<bool>> present_;
  std::vector<OpenFile*> files_;  // mutex_
};

}  // namespace ombrix::media::v4l2::fake
