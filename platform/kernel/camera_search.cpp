/*
 * Walks the configured camera sources in order and gathers the cameras, the lines about skipped
 * nodes and the reason when none was found. SearchCameras hands each source to a Search, which
 * asks the NodeLook about the nodes, so Refresh must run first for the listing to be current.
 * Search remembers which nodes it has taken, for one search; NodeLook remembers what opened nodes
 * said, from one search to the next.
 */
#include "platform/kernel/camera_search.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>

namespace ombrix::kernel {
namespace {

using settings::CameraSource;

// The node a path stands for, so that a symlink such as /dev/v4l/by-id/... and the node it
// points to count as one camera. A path the host does not have stays as it is.
std::string NodeIdentity(const std::string& path) {
  std::error_code error;
  std::filesystem::path real = std::filesystem::canonical(path, error);
  return error ? path : real.string();
}

std::string WhyNoCamera(const VideoNode& node) {
  if (node.openError != 0) return OpenErrorText(node.openError);
  return node.description.empty() ? "not a capture camera" : node.description;
}

class Search {
 public:
  explicit Search(NodeLook& nodes) : nodes_(nodes) {}

  // Goes past the duplicate check in Take, so two "null" sources give two synthetic cameras.
  void AddSynthetic() { result_.cameras.push_back({"", kSyntheticCameraDescription}); }

  void AddEveryCamera() {
    bool found = false;
    std::string reasons;
    for (const std::string& path : nodes_.Listed()) {
      const VideoNode node = nodes_.Inspect(path);
      if (node.camera) {
        // Set even when Take drops the node as a duplicate: a camera already taken by its path
        // still counts as found.
        found = true;
        Take(node);
        continue;
      }
      // A node that opens but is no camera appears only in `reasons`, which are shown when no
      // camera turns up at all.
      if (node.openError != 0) Skip(path, node);
      reasons += (reasons.empty() ? "" : "; ") + path + ": " + WhyNoCamera(node);
    }
    if (!found && result_.noCamera.empty()) {
      result_.noCamera =
          "no V4L2 capture camera found: " + (reasons.empty() ? std::string("no /dev/video* node") : reasons);
    }
  }

  void AddNode(const std::string& path) {
    const VideoNode node = nodes_.Inspect(path);
    if (node.camera) {
      Take(node);
    } else {
      Skip(path, node);
    }
  }

  CameraSearch Result() && { return std::move(result_); }

 private:
  void Take(const VideoNode& node) {
    // The set holds resolved paths, but the camera keeps the path it was named by. If a symlink to
    // /dev/video0 comes first and "v4l2" lists /dev/video0 later, the symlink's path stays.
    if (!taken_.insert(NodeIdentity(node.path)).second) return;
    result_.cameras.push_back({node.path, node.description});
  }

  void Skip(const std::string& path, const VideoNode& node) {
    std::string line = path + " skipped: " + WhyNoCamera(node);
    // A node that cannot be opened may be reached by "v4l2" and by its own path; it still gets one
    // line.
    if (std::find(result_.skipped.begin(), result_.skipped.end(), line) == result_.skipped.end())
      result_.skipped.push_back(std::move(line));
  }

  NodeLook& nodes_;
  CameraSearch result_;
  std::set<std::string> taken_;
};

}  // namespace

void NodeLook::Refresh(const VideoNodeSource& source, unsigned generation) {
  if (generation != generation_) known_.clear();
  source_ = source;
  generation_ = generation;
  listed_ = source_.list ? source_.list() : std::vector<std::string>{};
  // Must follow the new listing, which IsListed reads. Forgetting a node that went away makes
  // Inspect ask again if the same path comes back, perhaps as another device.
  std::erase_if(known_, [this](const auto& entry) { return !IsListed(entry.first); });
}

VideoNode NodeLook::Inspect(const std::string& path) {
  if (auto it = known_.find(path); it != known_.end()) return it->second;
  VideoNode node = source_.inspect ? source_.inspect(path) : VideoNode{path, false, ENODEV, {}};
  node.path = path;
  // A named node that is not listed (a symlink) is asked each time: only the listing says when it goes.
  if (node.openError == 0 && IsListed(path)) known_[path] = node;
  return node;
}

bool NodeLook::IsListed(const std::string& path) const {
  return std::find(listed_.begin(), listed_.end(), path) != listed_.end();
}

CameraSearch SearchCameras(const settings::CameraSources& sources, NodeLook& nodes) {
  Search search(nodes);
  for (const CameraSource& source : sources) {
    switch (source.kind) {
      case CameraSource::Kind::V4l2:
        search.AddEveryCamera();
        break;
      case CameraSource::Kind::DevicePath:
        search.AddNode(source.path);
        break;
      case CameraSource::Kind::Null:
        search.AddSynthetic();
        break;
    }
  }
  return std::move(search).Result();
}

bool NamesVideoNodes(const settings::CameraSources& sources) {
  return std::any_of(sources.begin(), sources.end(),
                     [](const CameraSource& source) { return source.kind != CameraSource::Kind::Null; });
}

}  // namespace ombrix::kernel
