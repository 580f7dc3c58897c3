// The camera watch: while the process runs, looks at the video nodes every kCameraWatchInterval
// (inotify would not see the media layer's fake nodes) and hands each look's cameras to `apply`,
// which announces what came and went. A node newly left out gets its line on the debug output,
// once while it stays so. Started by the device manager when the camera table is built from a
// setting that names V4L2 nodes; destruction stops the thread and waits for it.
//
// Threads: `source` and `apply` are called on the watch's thread with no lock held.
#pragma once

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/camera_search.h"
#include "platform/kernel/periodic_thread.h"
#include "platform/kernel/settings.h"

namespace ombrix::kernel {

inline constexpr std::chrono::milliseconds kCameraWatchInterval{250};

// The installed source and its installation count (NodeLook::Refresh).
using CurrentNodeSource = std::function<std::pair<VideoNodeSource, unsigned>()>;
using ApplyCameras = std::function<void(const std::vector<FoundCamera>&)>;

class CameraWatch {
 public:
  // `look` and `reported` carry on from the search that built the table, so its nodes are not
  // opened again nor its lines repeated.
  CameraWatch(settings::CameraSources sources, NodeLook look, std::vector<std::string> reported,
              CurrentNodeSource source, ApplyCameras apply);

  bool OwnedByThisProcess() const { return thread_.OwnedByThisProcess(); }

 private:
  void Look();

  const settings::CameraSources sources_;
  NodeLook look_;
  std::set<std::string> reported_;
  const CurrentNodeSource source_;
  const ApplyCameras apply_;
  PeriodicThread thread_;  // last: it starts once everything it uses is there, and stops first
};

// Writes "ombrix: <line>\n" to the debug output.
void SayCameraLine(const std::string& line);

}  // namespace ombrix::kernel
