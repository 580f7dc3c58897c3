/*
 * Writes bytes through a file descriptor at explicit offsets, so the descriptor's own position
 * plays no part. Append passes its running end to WriteAll, while WriteAt passes the caller's
 * offset and leaves that end alone. Once Discard has closed the descriptor, both refuse.
 */
#include "media/filters/asf_mux/writer/file_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/kernel/system_error.h"

namespace ombrix::media::asf {
namespace {

using kernel::ResultFromErrno;

// Writes all bytes at `offset`, or returns the failure; a short write is continued.
HRESULT WriteAll(int fd, std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    ssize_t n = pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ResultFromErrno(errno);
    // A zero return for a non-empty buffer sets no errno and would keep the loop going without
    // progress, so it is reported as a full disk.
    if (n == 0) return ResultFromErrno(ENOSPC);
    bytes = bytes.subspan(static_cast<size_t>(n));
    offset += static_cast<std::uint64_t>(n);
  }
  return S_OK;
}

}  // namespace

HRESULT FileOutput::Open(const std::filesystem::path& path, FileCreation creation, std::unique_ptr<ByteOutput>* out) {
  const bool createNew = creation == FileCreation::kNew;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | (createNew ? O_EXCL : O_TRUNC) | O_CLOEXEC, 0666);
  if (fd < 0) return ResultFromErrno(errno);
  out->reset(new FileOutput(fd, createNew ? path : std::filesystem::path()));
  return S_OK;
}

FileOutput::~FileOutput() {
  if (fd_ >= 0) ::close(fd_);
}

void FileOutput::Discard() {
  if (created_.empty() || fd_ < 0) return;
  ::unlink(created_.c_str());  // the name was ours alone since the exclusive create
  ::close(fd_);
  // Keeps the destructor from closing the same number again, when it may already belong to another
  // open file.
  fd_ = -1;
}

HRESULT FileOutput::Append(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) return E_UNEXPECTED;  // discarded
  HRESULT hr = WriteAll(fd_, end_, bytes);
  // After a failure end_ stays put even if some bytes reached the file, so the next Append writes
  // over them.
  if (SUCCEEDED(hr)) end_ += bytes.size();
  return hr;
}

HRESULT FileOutput::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) return E_UNEXPECTED;  // discarded
  return WriteAll(fd_, offset, bytes);
}

}  // namespace ombrix::media::asf
