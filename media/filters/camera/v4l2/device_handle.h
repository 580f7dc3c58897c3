// DeviceHandle: one open V4L2 node, reached through a DeviceIo seam and closed when the handle
// goes. Ioctl retries a call the kernel interrupted and answers 0 or the errno, so callers never
// read errno themselves (another call on the same thread would overwrite it).
//
// Lifetime: move-only; the seam must outlive the handle. Threads: Ioctl from any thread (the
// driver serialises calls on one descriptor); moving and destroying need the owner's thread.
#pragma once

#include <string>

#include "media/filters/camera/v4l2/device_io.h"

namespace ombrix::media::v4l2 {

class DeviceHandle {
 public:
  DeviceHandle() = default;
  DeviceHandle(DeviceIo& io, int fd) : io_(&io), fd_(fd) {}
  ~DeviceHandle();
  DeviceHandle(DeviceHandle&& other) noexcept;
  DeviceHandle& operator=(DeviceHandle&& other) noexcept;
  DeviceHandle(const DeviceHandle&) = delete;
  DeviceHandle& operator=(const DeviceHandle&) = delete;

  // Opens path read-write, non-blocking (the stream waits in poll, never in DQBUF). On failure
  // the handle is empty and *error holds the errno.
  static DeviceHandle Open(DeviceIo& io, const std::string& path, int* error);

  bool IsOpen() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  DeviceIo& Io() const { return *io_; }

  // 0, or the errno of the failed call.
  int Ioctl(unsigned long request, void* arg) const;

 private:
  void Close();

  DeviceIo* io_ = nullptr;
  int fd_ = -1;
};

}  // namespace ombrix::media::v4l2
