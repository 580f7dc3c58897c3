/*
 * Supplies the process's DeviceIo. CameraDeviceIo picks one seam at its first call, either the
 * host's, which forwards to the C library, or one built from the environment's list of fakes, and
 * returns that same seam from then on. Node listing is split off from the host seam so that it
 * works on any folder.
 */
#include "media/filters/camera/v4l2/device_io.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <utility>

#include "media/filters/camera/v4l2/fake/fake_camera_list.h"

namespace ombrix::media::v4l2 {
namespace {

constexpr std::string_view kNodePrefix = "video";

class HostIo final : public DeviceIo {
 public:
  int Open(const std::string& path, int flags) override { return ::open(path.c_str(), flags | O_CLOEXEC); }
  int Close(int fd) override { return ::close(fd); }
  int Ioctl(int fd, unsigned long request, void* arg) override {
    int result;
    do {
      result = ::ioctl(fd, request, arg);
    } while (result == -1 && errno == EINTR);
    return result;
  }
  void* Mmap(size_t length, int prot, int flags, int fd, off_t offset) override {
    return ::mmap(nullptr, length, prot, flags, fd, offset);
  }
  int Munmap(void* address, size_t length) override { return ::munmap(address, length); }
  int Poll(pollfd* fds, nfds_t count, int timeoutMs) override { return ::poll(fds, count, timeoutMs); }
  std::vector<std::string> ListVideoNodes() override { return ListVideoNodesIn("/dev"); }
};

// N of a "video<N>" name, or -1 for any other name.
long NodeNumber(std::string_view name) {
  if (!name.starts_with(kNodePrefix) || name.size() == kNodePrefix.size()) return -1;
  const std::string_view digits = name.substr(kNodePrefix.size());
  long number = -1;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // from_chars stops at the first character that is not a digit, so "video1x" yields 1 but leaves
  // end short of the name and is refused. "video-1" parses as -1, which callers treat as no node.
  if (error != std::errc() || end != digits.data() + digits.size() || digits.front() == '+') return -1;
  return number;
}

DeviceIo* MakeCameraDeviceIo() {
  const char* fakes = std::getenv("OMBRIX_V4L2_FAKE");
  if (fakes == nullptr || *fakes == '\0') return &HostDeviceIo();
  // Kept for the whole process: streams may still run while it exits.
  return fake::FakeDeviceIoFromList(fakes, std::cerr).release();
}

}  // namespace

DeviceIo& HostDeviceIo() {
  static HostIo host;
  return host;
}

std::vector<std::string> ListVideoNodesIn(const std::string& folder) {
  std::vector<std::pair<long, std::string>> nodes;
  std::error_code error;
  // With an error_code, opening an unreadable folder gives the end iterator instead of throwing,
  // so the loop is skipped.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const long number = NodeNumber(entry.path().filename().native());
    if (number >= 0) nodes.emplace_back(number, entry.path().string());
  }
  // Pairs compare by number first, so video2 comes before video10; sorting the path text would
  // reverse them.
  std::sort(nodes.begin(), nodes.end());
  std::vector<std::string> paths;
  for (auto& node : nodes) paths.push_back(std::move(node.second));
  return paths;
}

DeviceIo& CameraDeviceIo() {
  // Initialised once even when several threads call first; later changes to the environment
  // variable have no effect.
  static DeviceIo* const io = MakeCameraDeviceIo();
  return *io;
}

}  // namespace ombrix::media::v4l2
