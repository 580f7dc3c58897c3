// DeviceIo: the one narrow seam through which the V4L2 camera reaches its device nodes: open,
// close, ioctl, mmap, munmap and poll, with the host's calling conventions (a failure returns -1,
// or MAP_FAILED for Mmap, and sets errno), plus the list of video nodes to look at.
//
// The host's seam calls the C library directly: the camera issues the V4L2 ioctls itself rather
// than going through libv4l2/libv4lconvert. The graph takes YUYV, and MJPG is decoded with
// libjpeg-turbo as elsewhere in the tree, so no conversion library is needed; and libv4l2 reaches
// the kernel through system-call wrappers of its own, below any seam we could put a fake behind.
// A fake (fake/) answers the same calls from camera descriptions, so tests, and users who test
// drivers, can describe any camera.
//
// Lifetime: the process's seam lives for the whole process. Threads: every call from any thread,
// as the C library's are.
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace ombrix::media::v4l2 {

class DeviceIo {
 public:
  virtual ~DeviceIo() = default;

  virtual int Open(const std::string& path, int flags) = 0;
  virtual int Close(int fd) = 0;
  virtual int Ioctl(int fd, unsigned long request, void* arg) = 0;
  virtual void* Mmap(size_t length, int prot, int flags, int fd, off_t offset) = 0;
  virtual int Munmap(void* address, size_t length) = 0;
  virtual int Poll(pollfd* fds, nfds_t count, int timeoutMs) = 0;
  // The video nodes present now ("/dev/video0", "/dev/video2"...), in number order; capture
  // nodes or not, openable or not.
  virtual std::vector<std::string> ListVideoNodes() = 0;
};

// The host's nodes under /dev, through the C library. Open adds O_CLOEXEC (a camera is never
// handed to a child process); Ioctl retries a call a signal interrupted.
DeviceIo& HostDeviceIo();

// The "video<N>" entries of `folder` as paths ("<folder>/video<N>"), sorted by N: the host's
// ListVideoNodes over /dev. Empty when the folder cannot be read.
std::vector<std::string> ListVideoNodesIn(const std::string& folder);

// The seam the process's cameras use: the fake cameras that OMBRIX_V4L2_FAKE describes when it is
// set (fake/fake_device_io.h), else the host's.
DeviceIo& CameraDeviceIo();

}  // namespace ombrix::media::v4l2
