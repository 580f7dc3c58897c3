// Camera search: which cameras the OMBRIX_CAMERAS sources find among the video nodes, in the
// order the setting names its sources, and what the user should be told about nodes left out.
//
// "v4l2" takes every listed node that is a camera, in number order; a node that cannot be opened
// is left out with a line, a node that is no camera (a webcam's metadata node) silently. A device
// path takes that one node, and says why when it is no camera. "null" is one synthetic camera.
// A node named twice (by "v4l2" and by its path) is taken once, where it is first named.
//
// A NodeLook belongs to one thread at a time; the functions are pure over it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/kernel/settings.h"
#include "platform/kernel/video_node_source.h"

namespace ombrix::kernel {

struct FoundCamera {
  std::string hostPath;     // "" for the synthetic camera
  std::string description;  // "USB Camera", "the synthetic camera"; may be empty
  friend bool operator==(const FoundCamera&, const FoundCamera&) = default;
};

inline constexpr char kSyntheticCameraDescription[] = "the synthetic camera";

struct CameraSearch {
  std::vector<FoundCamera> cameras;
  // One line per node left out that the user can do something about, without "ombrix: ":
  // "/dev/video0 skipped: permission denied (is the user in the video group?)".
  std::vector<std::string> skipped;
  // When "v4l2" was asked for and found no camera, why: "no V4L2 capture camera found: no
  // /dev/video* node", or each node with its reason. Empty otherwise.
  std::string noCamera;
};

// One look at the nodes: the listing taken at Refresh, and what inspecting each said. A node that
// opened is remembered while it stays listed, so a watcher opens each node once; one that failed
// to open is asked again at every look (access is often granted a moment after a node appears).
class NodeLook {
 public:
  NodeLook() = default;

  // Lists the nodes again; forgets what it knew when the source is another one (`generation`
  // counts installations) or of nodes no longer listed.
  void Refresh(const VideoNodeSource& source, unsigned generation);
  const std::vector<std::string>& Listed() const { return listed_; }
  VideoNode Inspect(const std::string& path);

 private:
  bool IsListed(const std::string& path) const;

  VideoNodeSource source_;
  unsigned generation_ = 0;
  std::vector<std::string> listed_;
  std::map<std::string, VideoNode> known_;
};

CameraSearch SearchCameras(const settings::CameraSources& sources, NodeLook& nodes);

// Whether the sources name any V4L2 node, so that cameras can come and go.
bool NamesVideoNodes(const settings::CameraSources& sources);

}  // namespace ombrix::kernel
