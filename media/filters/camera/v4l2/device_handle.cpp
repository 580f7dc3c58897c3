/*
 * Owns at most one descriptor, with -1 standing for none: moves and Close swap -1 in, so a
 * descriptor is closed once, and Open and Ioctl turn the seam's -1 and errno into a returned
 * error.
 */
#include "media/filters/camera/v4l2/device_handle.h"

#include <fcntl.h>

#include <cerrno>
#include <utility>

namespace ombrix::media::v4l2 {

DeviceHandle::~DeviceHandle() { Close(); }

DeviceHandle::DeviceHandle(DeviceHandle&& other) noexcept
    : io_(other.io_), fd_(std::exchange(other.fd_, -1)) {}

DeviceHandle& DeviceHandle::operator=(DeviceHandle&& other) noexcept {
  if (this != &other) {
    Close();
    io_ = other.io_;
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

DeviceHandle DeviceHandle::Open(DeviceIo& io, const std::string& path, int* error) {
  errno = 0;
  const int fd = io.Open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = errno != 0 ? errno : EIO;
    return {};
  }
  *error = 0;
  return DeviceHandle(io, fd);
}

int DeviceHandle::Ioctl(unsigned long request, void* arg) const {
  if (fd_ < 0) return EBADF;
  for (;;) {
    // Cleared before each try, so a seam that fails without setting errno gives EIO instead of a
    // stale code.
    errno = 0;
    if (io_->Ioctl(fd_, request, arg) != -1) return 0;
    if (errno != EINTR) return errno != 0 ? errno : EIO;
  }
}

void DeviceHandle::Close() {
  if (fd_ >= 0) io_->Close(std::exchange(fd_, -1));
}

}  // namespace ombrix::media::v4l2
