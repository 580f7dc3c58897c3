/*
 * Builds the default video node source from a listing of /dev and a permission check per node, and
 * words the reasons an open can fail. The test override swaps sources through SetVideoNodeSource
 * and keeps the replaced one to put back.
 */
#include "platform/kernel/video_node_source.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "platform/kernel/system_error.h"

namespace ombrix::kernel {
namespace {

// The N of "videoN", or -1 for any other name.
long VideoNodeNumber(const std::string& name) {
  constexpr std::string_view kPrefix = "video";
  if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0) return -1;
  const std::string digits = name.substr(kPrefix.size());
  // At most nine digits keeps the number below 1,000,000,000, so stol cannot overflow even a
  // 32-bit long. "video12" gives 12, "video1a" gives -1.
  if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return -1;
  return std::stol(digits);
}

std::vector<std::string> HostVideoNodes() {
  std::vector<std::pair<long, std::string>> nodes;
  std::error_code error;
  // If /dev cannot be opened, the iterator starts at its end and the list is empty.
  for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
    const long number = VideoNodeNumber(entry.path().filename().string());
    if (number >= 0) nodes.emplace_back(number, entry.path().string());
  }
  // Pairs sort by number first, so video2 comes before video10, unlike in text order.
  std::sort(nodes.begin(), nodes.end());
  std::vector<std::string> paths;
  for (auto& node : nodes) paths.push_back(std::move(node.second));
  return paths;
}

VideoNode InspectHostNode(const std::string& path) {
  VideoNode node{path, true, 0, {}};
  if (::access(path.c_str(), R_OK | W_OK) != 0) {
    node.camera = false;
    // Read errno straight after access, before another call can change it.
    node.openError = errno;
  }
  return node;
}

}  // namespace

VideoNodeSource HostVideoNodeSource() { return {HostVideoNodes, InspectHostNode}; }

std::string OpenErrorText(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "permission denied (is the user in the video group?)";
    case ENOENT:
      return "no such node";
    case EBUSY:
      return "in use by another program";
    case ENODEV:
    case ENXIO:
      return "unplugged";
    default:
      return ErrnoText(error);
  }
}

}  // namespace ombrix::kernel

namespace ombrix::kernel::testing {

VideoNodeSourceOverride::VideoNodeSourceOverride(VideoNodeSource source)
    : saved_(SetVideoNodeSource(std::move(source))) {}

// Nested overrides must end in reverse order, or an earlier source is put back too soon.
VideoNodeSourceOverride::~VideoNodeSourceOverride() { SetVideoNodeSource(std::move(saved_)); }

}  // namespace ombrix::kernel::testing
