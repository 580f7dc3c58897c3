// Video nodes a test plugs in and pulls out, served to the device manager as its node source
// while the fake lives; the device tables are dropped when it goes. Thread-safe: the camera
// watch asks from its own thread.
#pragma once

#include <cerrno>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/device_manager.h"
#include "platform/kernel/video_node_source.h"

namespace ombrix::kernel::test {

inline VideoNode CaptureNode(const std::string& path, const std::string& model) { return {path, true, 0, model}; }
inline VideoNode MetadataNode(const std::string& path) { return {path, false, 0, "metadata only"}; }
inline VideoNode LockedNode(const std::string& path) { return {path, false, EACCES, {}}; }

class FakeVideoNodes {
 public:
  explicit FakeVideoNodes(std::vector<VideoNode> nodes = {}) : override_(Source()) {
    for (VideoNode& node : nodes) Plug(std::move(node));
  }
  // The camera table goes first, and with it the watch that may be asking these nodes.
  ~FakeVideoNodes() { testing::ResetDeviceTables(); }
  FakeVideoNodes(const FakeVideoNodes&) = delete;
  FakeVideoNodes& operator=(const FakeVideoNodes&) = delete;

  void Plug(VideoNode node) {
    std::lock_guard lock(mutex_);
    nodes_[NumberOf(node.path)] = std::move(node);
  }

  void Unplug(const std::string& path) {
    std::lock_guard lock(mutex_);
    nodes_.erase(NumberOf(path));
  }

  // How often the nodes were listed, and a node inspected (opened), so far.
  int Listings() const {
    std::lock_guard lock(mutex_);
    return listings_;
  }
  int Inspections(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = inspections_.find(path);
    return it == inspections_.end() ? 0 : it->second;
  }

 private:
  // Nodes are listed in number order, as /dev/video<N> sorts.
  static long NumberOf(const std::string& path) { return std::stol(path.substr(path.find_first_of("0123456789"))); }

  VideoNodeSource Source() {
    return {[this] {
              std::lock_guard lock(mutex_);
              ++listings_;
              std::vector<std::string> paths;
              for (const auto& entry : nodes_) paths.push_back(entry.second.path);
              return paths;
            },
            [this](const std::string& path) {
              std::lock_guard lock(mutex_);
              ++inspections_[path];
              for (const auto& entry : nodes_)
                if (entry.second.path == path) return entry.second;
              return VideoNode{path, false, ENOENT, {}};
            }};
  }

  mutable std::mutex mutex_;
  std::map<long, VideoNode> nodes_;
  int listings_ = 0;
  std::map<std::string, int> inspections_;
  testing::VideoNodeSourceOverride override_;  // last: uninstalled before the nodes go
};

}  // namespace ombrix::kernel::test
