// The video node source: what the device manager knows of the host's /dev/video* nodes. The
// platform cannot ask a node whether it is a camera (that takes the media layer's V4L2 calls), so
// the media runtime installs a source that can; without one, the host's plain listing stands in
// and every node that the process may open counts as a camera.
//
// A source is two calls, so that a watcher can list the nodes often and inspect only new ones:
// `list` the nodes present now in number order, `inspect` one node (opening it, so not cheap).
// Both are called from any thread, never with a platform lock held; the installed source must be
// thread-safe and must outlive the process's last use of the device manager.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ombrix::kernel {

// One node as the source sees it.
struct VideoNode {
  std::string path;         // "/dev/video0"
  bool camera = false;      // a capture camera this program can stream from
  int openError = 0;        // the errno when the node could not be opened, else 0
  std::string description;  // a camera's model ("USB Camera"); for another node why it is none
                            // ("metadata only"); may be empty
};

struct VideoNodeSource {
  std::function<std::vector<std::string>()> list;
  std::function<VideoNode(const std::string& path)> inspect;
};

// Installs the source the device manager asks from now on and returns the one installed before;
// a source with an empty function puts the host's listing back. Thread-safe.
VideoNodeSource SetVideoNodeSource(VideoNodeSource source);

// The host's listing: /dev/videoN in numeric order of N; a node counts as a camera when the
// process may open it for reading and writing, and its errno otherwise.
VideoNodeSource HostVideoNodeSource();

// Why a node could not be opened, in words the user can act on ("permission denied (is the user
// in the video group?)").
std::string OpenErrorText(int error);

}  // namespace ombrix::kernel

namespace ombrix::kernel::testing {

// Installs `source` for its lifetime, then puts back what was installed before.
class VideoNodeSourceOverride {
 public:
  explicit VideoNodeSourceOverride(VideoNodeSource source);
  ~VideoNodeSourceOverride();
  VideoNodeSourceOverride(const VideoNodeSourceOverride&) = delete;
  VideoNodeSourceOverride& operator=(const VideoNodeSourceOverride&) = delete;

 private:
  VideoNodeSource saved_;
};

}  // namespace ombrix::kernel::testing
