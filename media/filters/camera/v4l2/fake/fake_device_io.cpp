/*
 * Routes file calls to in-process camera nodes: a path finds a node, opening it gives a file kept
 * by descriptor, and later calls find that file and go to its node. Node errors come back as errno
 * values and are turned into the C library's -1 or MAP_FAILED. One mutex guards the camera, file
 * and mapping tables; lookups copy a shared pointer out under it, so the call into the node runs
 * unlocked and its object outlives a concurrent Close or Replug. Plugging in builds new nodes from
 * the stored description, while unplugging clears a flag the nodes share.
 */
#include "media/filters/camera/v4l2/fake/fake_device_io.h"

#include <linux/videodev2.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <utility>

#include "media/filters/camera/v4l2/fake/frame_clock.h"
#include "media/filters/camera/v4l2/fake/metadata_node.h"

namespace ombrix::media::v4l2::fake {
namespace {

constexpr uint32_t kCaptureCaps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
constexpr uint32_t kMetadataCaps = V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING;
constexpr int64_t kNanosecondsPerMillisecond = 1'000'000;

std::string NodePath(int number) { return "/dev/video" + std::to_string(number); }

int Failed(int error) {
  errno = error;
  return -1;
}

}  // namespace

// One described camera: its node paths, and the nodes of its present plug-in (replaced on Replug).
struct FakeDeviceIo::Camera {
  std::shared_ptr<const CameraDescription> description;
  std::string busInfo;
  std::string mainPath;      // the capture node, or the metadata-only node
  std::string metadataPath;  // a capture camera's metadata node, or empty
  // Shared with the nodes of this plug-in and replaced together with them, so it speaks for one
  // plug-in and not for the camera's whole life.
  std::shared_ptr<std::atomic<bool>> present;
  std::vector<std::shared_ptr<FakeNode>> nodes;
};

FakeDeviceIo::FakeDeviceIo(std::vector<CameraDescription> cameras, FakeOptions options) : options_(options) {
  int number = 0;
  for (CameraDescription& description : cameras) {
    auto camera = std::make_unique<Camera>();
    // cameras_ holds only the earlier cameras here, so the first made-up bus ends in 1. Two
    // cameras, the first with a metadata node, get /dev/video0 and /dev/video1, then /dev/video2.
    // The description is read before it is moved from below.
    camera->busInfo =
        description.busInfo.empty() ? "usb-0000:00:14.0-" + std::to_string(cameras_.size() + 1) : description.busInfo;
    camera->mainPath = NodePath(number++);
    if (description.metadataNode && !description.metadataOnly) camera->metadataPath = NodePath(number++);
    camera->description = std::make_shared<const CameraDescription>(std::move(description));
    Plug(*camera);
    cameras_.push_back(std::move(camera));
  }
  // Every camera has just been plugged in; this pulls out those whose presence file does not
  // exist.
  FollowPresenceFiles();
}

FakeDeviceIo::~FakeDeviceIo() {
  // Files still open give up what they hold, so no node keeps a file that is gone.
  std::map<int, std::shared_ptr<OpenFile>> files;
  {
    // The table is emptied under the lock and the files are released after it, as Release calls
    // into a node.
    std::lock_guard lock(mutex_);
    files.swap(files_);
  }
  for (auto& [fd, file] : files) file->Node().Release(*file);
}

// Needs mutex_ held once other threads can see the set; the constructor runs before that.
void FakeDeviceIo::Plug(Camera& camera) {
  const CameraDescription& description = *camera.description;
  // A new flag, not the old one set back to true: nodes of the previous plug-in keep theirs at
  // false, so files opened on them do not come back to life.
  camera.present = std::make_shared<std::atomic<bool>>(true);
  camera.nodes.clear();
  if (description.metadataOnly) {
    const uint32_t caps = kMetadataCaps;
    NodeIdentity identity{camera.mainPath, description.card, camera.busInfo, caps | V4L2_CAP_DEVICE_CAPS, caps};
    camera.nodes.push_back(std::make_shared<MetadataNode>(identity, camera.description, camera.present));
    return;
  }
  // Both nodes of a webcam report the whole device's capabilities and their own device caps.
  const uint32_t deviceCapabilities =
      kCaptureCaps | (camera.metadataPath.empty() ? 0 : kMetadataCaps) | V4L2_CAP_DEVICE_CAPS;
  NodeIdentity capture{camera.mainPath, description.card, camera.busInfo, deviceCapabilities, kCaptureCaps};
  camera.nodes.push_back(std::make_shared<CaptureNode>(capture, camera.description, camera.present, options_.pacing));
  if (camera.metadataPath.empty()) return;
  NodeIdentity metadata{camera.metadataPath, description.card, camera.busInfo, deviceCapabilities, kMetadataCaps};
  camera.nodes.push_back(std::make_shared<MetadataNode>(metadata, camera.description, camera.present));
}

// Also finds the nodes of an unplugged camera, since they stay in place until Replug; how an open
// then ends is up to the node.
std::shared_ptr<FakeNode> FakeDeviceIo::FindNode(const std::string& path) const {
  std::lock_guard lock(mutex_);
  for (const auto& camera : cameras_)
    for (const auto& node : camera->nodes)
      if (node->Path() == path) return node;
  return nullptr;
}

std::shared_ptr<OpenFile> FakeDeviceIo::FindFile(int fd) const {
  std::lock_guard lock(mutex_);
  auto found = files_.find(fd);
  return found == files_.end() ? nullptr : found->second;
}

// The caller holds mutex_. The pointer stays valid afterwards, as cameras are added only in the
// constructor. The empty check keeps an empty path from matching a camera without a metadata node.
FakeDeviceIo::Camera* FakeDeviceIo::FindCamera(const std::string& path) {
  for (const auto& camera : cameras_)
    if (camera->mainPath == path || (!camera->metadataPath.empty() && camera->metadataPath == path))
      return camera.get();
  return nullptr;
}

int FakeDeviceIo::Open(const std::string& path, int flags) {
  std::shared_ptr<FakeNode> node = FindNode(path);
  if (!node) return Failed(ENOENT);
  int error = 0;
  std::shared_ptr<OpenFile> file = node->Open(flags, &error);
  if (!file) return Failed(error);
  // Read before the file is moved into the table on the way out.
  const int fd = file->Fd();
  std::lock_guard lock(mutex_);
  files_[fd] = std::move(file);
  return fd;
}

int FakeDeviceIo::Close(int fd) {
  std::shared_ptr<OpenFile> file;
  {
    std::lock_guard lock(mutex_);
    auto found = files_.find(fd);
    if (found == files_.end()) return Failed(EBADF);
    // Taken out of the table before the release, so of two threads closing the same descriptor one
    // gets EBADF and the file is released once.
    file = std::move(found->second);
    files_.erase(found);
  }
  file->Node().Release(*file);
  return 0;
}

int FakeDeviceIo::Ioctl(int fd, unsigned long request, void* arg) {
  std::shared_ptr<OpenFile> file = FindFile(fd);
  if (!file) return Failed(EBADF);
  const int error = file->Node().Ioctl(*file, request, arg);
  return error == 0 ? 0 : Failed(error);
}

void* FakeDeviceIo::Mmap(size_t length, int prot, int flags, int fd, off_t offset) {
  std::shared_ptr<OpenFile> file = FindFile(fd);
  if (!file) {
    errno = EBADF;
    return MAP_FAILED;
  }
  BufferMapping mapping;
  int error = 0;
  void* address = file->Node().Map(*file, length, prot, flags, offset, &mapping, &error);
  if (address == MAP_FAILED) {
    errno = error;
    return MAP_FAILED;
  }
  std::lock_guard lock(mutex_);
  // Keyed by address because munmap is given no descriptor; Munmap uses the entry to tell the
  // buffer memory which index was unmapped.
  mappings_[address] = std::move(mapping);
  return address;
}

int FakeDeviceIo::Munmap(void* address, size_t length) {
  BufferMapping mapping;
  {
    std::lock_guard lock(mutex_);
    auto found = mappings_.find(address);
    if (found != mappings_.end()) {
      mapping = std::move(found->second);
      // Erased before the real munmap: once that returns, the kernel may give the same address to
      // another thread's Mmap, whose new entry must not be the one removed.
      mappings_.erase(found);
    }
  }
  if (mapping.memory) mapping.memory->Unmapped(mapping.index);
  return ::munmap(address, length);
}

int FakeDeviceIo::Poll(pollfd* fds, nfds_t count, int timeoutMs) {
  std::vector<std::shared_ptr<OpenFile>> files(count);
  // The host poll works on a copy, so the caller's events stay as asked and are passed to
  // PollEvents for fake files; other descriptors keep the host's answer.
  std::vector<pollfd> host(fds, fds + count);
  for (nfds_t i = 0; i < count; ++i) {
    files[i] = FindFile(fds[i].fd);
    if (files[i]) host[i].events = POLLIN;  // a fake file's descriptor is readable while it has news
  }
  const int64_t deadline = MonotonicNow() + static_cast<int64_t>(timeoutMs) * kNanosecondsPerMillisecond;
  while (true) {
    int wait = timeoutMs;
    if (timeoutMs > 0) {
      const int64_t left = std::max<int64_t>(0, deadline - MonotonicNow());
      // Rounded up to whole milliseconds: 1,200,000 ns left waits 2 ms. Rounding down would turn
      // the last fraction into a zero wait and spin. A negative time-out skips this and waits
      // without limit.
      wait = static_cast<int>((left + kNanosecondsPerMillisecond - 1) / kNanosecondsPerMillisecond);
    }
    const int answered = ::poll(host.data(), count, wait);
    if (answered < 0) return -1;
    int ready = 0;
    for (nfds_t i = 0; i < count; ++i) {
      fds[i].revents = files[i] ? files[i]->Node().PollEvents(*files[i], fds[i].events) : host[i].revents;
      if (fds[i].revents != 0) ++ready;
    }
    // A fake file whose state moved on between its descriptor waking and the look: wait again for
    // what is left of the time-out.
    if (ready > 0 || answered == 0 || timeoutMs == 0) return ready;
    if (timeoutMs > 0 && MonotonicNow() >= deadline) return 0;
  }
}

void FakeDeviceIo::FollowPresenceFiles() {
  // Collected first and applied after the lock is let go, because Replug and Unplug lock mutex_
  // themselves. Cameras already in the wanted state are left alone, which keeps their open files
  // working.
  std::vector<std::pair<std::string, bool>> changes;  // main path, plugged in from now on
  {
    std::lock_guard lock(mutex_);
    for (const auto& camera : cameras_) {
      const std::string& file = camera->description->presenceFile;
      if (file.empty()) continue;
      std::error_code ignored;
      // With the error code argument exists does not throw, and a check that fails counts as an
      // absent file.
      const bool wanted = std::filesystem::exists(file, ignored);
      if (wanted != *camera->present) changes.emplace_back(camera->mainPath, wanted);
    }
  }
  for (const auto& [path, plugIn] : changes) plugIn ? Replug(path) : Unplug(path);
}

std::vector<std::string> FakeDeviceIo::ListVideoNodes() {
  // Must come before the lock below, which it takes itself. A camera pulled out by Unplug while
  // its presence file exists is plugged in again here.
  FollowPresenceFiles();
  std::vector<std::string> paths;
  std::lock_guard lock(mutex_);
  for (const auto& camera : cameras_)
    for (const auto& node : camera->nodes)
      if (node->Present()) paths.push_back(node->Path());
  return paths;
}

std::vector<std::string> FakeDeviceIo::AllNodes() const {
  std::vector<std::string> paths;
  std::lock_guard lock(mutex_);
  for (const auto& camera : cameras_) {
    paths.push_back(camera->mainPath);
    if (!camera->metadataPath.empty()) paths.push_back(camera->metadataPath);
  }
  return paths;
}

int FakeDeviceIo::ProduceFrames(const std::string& path, int frames) {
  const std::shared_ptr<FakeNode> node = FindNode(path);
  // The cast gives null both for an unknown path and for a metadata node, so either yields 0
  // frames.
  auto* capture = dynamic_cast<CaptureNode*>(node.get());
  return capture ? capture->ProduceFrames(frames) : 0;
}

bool FakeDeviceIo::Unplug(const std::string& path) {
  std::vector<std::shared_ptr<FakeNode>> nodes;
  {
    std::lock_guard lock(mutex_);
    Camera* camera = FindCamera(path);
    if (camera == nullptr) return false;
    *camera->present = false;
    // Copied so the nodes can be told without the lock; the flag is already false by then.
    // Unplugging an absent camera repeats this and still returns true.
    nodes = camera->nodes;
  }
  for (const auto& node : nodes) node->Unplugged();
  return true;
}

bool FakeDeviceIo::Replug(const std::string& path) {
  std::vector<std::shared_ptr<FakeNode>> unplugged;  // before the lock: the old nodes go after it is let go
  std::lock_guard lock(mutex_);
  Camera* camera = FindCamera(path);
  if (camera == nullptr || *camera->present) return false;
  unplugged = std::move(camera->nodes);
  Plug(*camera);
  return true;
}

}  // namespace ombrix::media::v4l2::fake
