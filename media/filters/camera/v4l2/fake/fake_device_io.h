// FakeDeviceIo: a set of fake V4L2 cameras behind the DeviceIo seam, each made from a description
// (description_parser.h), answering as uvcvideo does (capture_node.h, metadata_node.h). Cameras
// become /dev/video0, /dev/video1... in the order given; a camera with a metadata node takes the
// next number for it, as a webcam's second node does.
//
// File descriptors are real descriptors of the process (see fake_node.h), so poll can mix them
// with the program's own (a wake-up pipe, say). Descriptors and mappings the set does not know
// get EBADF (ioctl, close, mmap); munmap of any mapping is passed to the C library.
//
// For tests: ProduceFrames drives a camera's frames when the set was made with manual pacing;
// Unplug pulls a camera out now and Replug puts it back as newly plugged in (files opened before
// stay dead, as on a real unplug). A camera described with a presence file is plugged in while
// that file exists, as the set last listed its nodes.
// Lifetime: outlives every file opened and every buffer mapped through it. Threads: any.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "media/filters/camera/v4l2/device_io.h"
#include "media/filters/camera/v4l2/fake/camera_description.h"
#include "media/filters/camera/v4l2/fake/capture_node.h"

namespace ombrix::media::v4l2::fake {

struct FakeOptions {
  FramePacing pacing = FramePacing::RealTime;
};

class FakeDeviceIo final : public DeviceIo {
 public:
  explicit FakeDeviceIo(std::vector<CameraDescription> cameras, FakeOptions options = {});
  ~FakeDeviceIo() override;
  FakeDeviceIo(const FakeDeviceIo&) = delete;
  FakeDeviceIo& operator=(const FakeDeviceIo&) = delete;

  int Open(const std::string& path, int flags) override;
  int Close(int fd) override;
  int Ioctl(int fd, unsigned long request, void* arg) override;
  void* Mmap(size_t length, int prot, int flags, int fd, off_t offset) override;
  int Munmap(void* address, size_t length) override;
  int Poll(pollfd* fds, nfds_t count, int timeoutMs) override;
  std::vector<std::string> ListVideoNodes() override;

  // Every node the set made, plugged in or not ("/dev/video0"...), in number order.
  std::vector<std::string> AllNodes() const;
  // Manual pacing: lets `frames` frame times of the capture node at `path` pass; how many frames
  // were delivered (0 when it is not streaming, not a capture node, or the pacing is real time).
  int ProduceFrames(const std::string& path, int frames);
  // Unplugs the camera that owns the node at `path` (both its nodes); false for an unknown path.
  bool Unplug(const std::string& path);
  // Plugs an unplugged camera in again, in its described state; false when it is present or unknown.
  bool Replug(const std::string& path);

 private:
  struct Camera;

  std::shared_ptr<FakeNode> FindNode(const std::string& path) const;
  std::shared_ptr<OpenFile> FindFile(int fd) const;
  Camera* FindCamera(const std::string& path);
  void Plug(Camera& camera);
  // Plugs in or pulls out each camera that follows a presence file, as its file now is.
  void FollowPresenceFiles();

  const FakeOptions options_;
  mutable std::mutex mutex_;  // never held while calling into a node
  std::vector<std::unique_ptr<Camera>> cameras_;
  std::map<int, std::shared_ptr<OpenFile>> files_;
  std::map<void*, BufferMapping> mappings_;
};

}  // namespace ombrix::media::v4l2::fake
