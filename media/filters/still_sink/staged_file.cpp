#include "media/filters/still_sink/staged_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "platform/kernel/system_error.h"

namespace ombrix::media::still {
namespace {

constexpr int kNameAttempts = 16;

// The process id keeps processes sharing a folder apart, and the atomic counter does so for
// threads and objects within one.
std::filesystem::path TemporaryName(const std::filesystem::path& folder) {
  static std::atomic<unsigned> counter{0};
  const std::string name = ".still-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
  return folder.empty() ? std::filesystem::path(name) : folder / name;
}

// Creates a file of a new name (never an existing one) with the usual permissions.
int CreateUnique(const std::filesystem::path& folder, std::filesystem::path* created) {
  // Only a name collision, say with a file left by an earlier process of the same id, is worth
  // another try. After 16 collisions errno is still EEXIST for the caller to map.
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    *created = TemporaryName(folder);
    int fd = open(created->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, std::span<const BYTE> bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    // write may take fewer bytes than asked, so the loop goes on with the rest.
    bytes = bytes.subspan(static_cast<size_t>(written));
  }
  return true;
}

// Moves from to to unless to exists. Where the file system cannot rename that way, a hard link
// does the same.
int RenameKeepingExisting(const std::filesystem::path& from, const std::filesystem::path& to) {
  // The flag makes the existence test and the rename one step, so a file created in between cannot
  // be overwritten.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // link also fails with EEXIST when the target exists, so the fallback keeps the same promise.
  if (link(from.c_str(), to.c_str()) != 0) return -1;
  unlink(from.c_str());
  return 0;
}

// A name that is taken is what a move reports as ERROR_ALREADY_EXISTS on this platform, and what
// numbered stills look for to try the next number.
HRESULT MoveError(int error, Placement placement) {
  if (error == EEXIST && placement == Placement::KeepExisting) return HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS);
  return kernel::ResultFromErrno(error);
}

}  // namespace

StagedFile::~StagedFile() { Discard(); }

void StagedFile::Discard() {
  if (path_.empty()) return;
  unlink(path_.c_str());
  path_.clear();
}

HRESULT StagedFile::Write(const std::filesystem::path& folder, std::span<const BYTE> bytes) {
  if (IsStaged()) return E_UNEXPECTED;
  std::filesystem::path created;
  int fd = CreateUnique(folder, &created);
  if (fd < 0) return kernel::ResultFromErrno(errno);
  bool written = WriteAll(fd, bytes);
  int error = errno;
  if (close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) {
    unlink(created.c_str());
    return kernel::ResultFromErrno(error);
  }
  path_ = std::move(created);
  return S_OK;
}

HRESULT StagedFile::MoveTo(const std::filesystem::path& target, Placement placement) {
  if (!IsStaged()) return E_UNEXPECTED;
  int rc = placement == Placement::Replace ? rename(path_.c_str(), target.c_str())
                                           : RenameKeepingExisting(path_, target);
  if (rc != 0) return MoveError(errno, placement);
  path_.clear();
  return S_OK;
}

}  // namespace ombrix::media::still
