/*
 * Keeps the list of files open on one node and mirrors the node's poll state in an eventfd per
 * file. Open and Release change the list under mutex_ and then bring the eventfds up to date; a
 * derived class has to refresh them as well whenever what PollStateLocked returns changes. The
 * list holds plain pointers, so Release must run before an OpenFile is destroyed.
 */
#include "media/filters/camera/v4l2/fake/fake_node.h"

#include <fcntl.h>
#include <linux/version.h>
#include <linux/videodev2.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ombrix::media::v4l2::fake {
namespace {

// Copies at most size - 1 bytes into the zeroed field, so the text always ends in a NUL: 20
// characters in a 16-byte field keep the first 15. The size must not be 0, or size - 1 wraps.
void CopyText(const std::string& text, __u8* field, size_t size) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

}  // namespace

OpenFile::OpenFile(std::shared_ptr<FakeNode> node, UniqueFd readiness, bool nonBlocking)
    : node_(std::move(node)), readiness_(std::move(readiness)), nonBlocking_(nonBlocking) {}

FakeNode::FakeNode(NodeIdentity identity, std::shared_ptr<const CameraDescription> camera,
                   std::shared_ptr<std::atomic<bool>> present)
    : identity_(std::move(identity)), camera_(std::move(camera)), present_(std::move(present)) {}

FakeNode::~FakeNode() = default;

std::shared_ptr<OpenFile> FakeNode::Open(int flags, int* error) {
  if (!Present()) {
    *error = ENOENT;
    return nullptr;
  }
  if (camera_->unopenable) {
    *error = EACCES;
    return nullptr;
  }
  UniqueFd readiness(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
  if (!readiness.IsValid()) {
    *error = errno;
    return nullptr;
  }
  auto file = std::make_shared<OpenFile>(shared_from_this(), std::move(readiness), (flags & O_NONBLOCK) != 0);
  std::lock_guard lock(mutex_);
  files_.push_back(file.get());
  RefreshReadinessLocked();
  return file;
}

void FakeNode::Release(OpenFile& file) {
  std::unique_ptr<FrameThread> retired;  // before the lock, so it is joined after the lock is let go
  std::lock_guard lock(mutex_);
  retired = ReleaseLocked(file);
  files_.erase(std::remove(files_.begin(), files_.end(), &file), files_.end());
  RefreshReadinessLocked();
}

short FakeNode::PollEvents(const OpenFile&, short requested) {
  std::lock_guard lock(mutex_);
  // POLLERR and POLLHUP pass even when not requested, as in poll(2).
  return static_cast<short>(PollStateLocked() & (requested | POLLERR | POLLHUP));
}

void FakeNode::RefreshReadinessLocked() {
  const bool ready = PollStateLocked() != 0;
  for (OpenFile* file : files_) {
    // Skipping files already in the right state keeps the eventfd's count at 0 or 1, so a single
    // read is enough to clear it.
    if (file->signalled_ == ready) continue;
    uint64_t count = 1;
    const ssize_t done = ready ? write(file->Fd(), &count, sizeof(count)) : read(file->Fd(), &count, sizeof(count));
    // The flag follows only a complete transfer; after a failed one the next refresh tries again.
    if (done == sizeof(count)) file->signalled_ = ready;
  }
}

int FakeNode::QueryCapabilities(v4l2_capability* capability) const {
  std::memset(capability, 0, sizeof(*capability));
  CopyText("uvcvideo", capability->driver, sizeof(capability->driver));
  CopyText(identity_.card, capability->card, sizeof(capability->card));
  CopyText(identity_.busInfo, capability->bus_info, sizeof(capability->bus_info));
  capability->version = LINUX_VERSION_CODE;
  capability->capabilities = identity_.capabilities;
  capability->device_caps = identity_.deviceCaps;
  return 0;
}

}  // namespace ombrix::media::v4l2::fake
