/*
 * Writes to a host file at explicit offsets and reports errno values as HRESULTs built from Win32
 * codes. Appends go to a tracked end that moves only once all their bytes are written, while
 * rewrites name their own offset and leave that end alone. Both share one loop that carries on
 * after short or interrupted writes.
 */
#include "media/filters/asf_mux/writer/file_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace ombrix::media::asf {
namespace {

struct ErrnoRow {
  int error;
  LONG win32;
};
constexpr LONG kErrorWriteProtect = 19;
constexpr LONG kErrorWriteFault = 29;
constexpr LONG kErrorDiskFull = 112;
constexpr ErrnoRow kErrnoTable[] = {
    {ENOENT, ERROR_PATH_NOT_FOUND}, {ENOTDIR, ERROR_PATH_NOT_FOUND}, {EACCES, ERROR_ACCESS_DENIED},
    {EPERM, ERROR_ACCESS_DENIED},   {EISDIR, ERROR_ACCESS_DENIED},   {EROFS, kErrorWriteProtect},
    {ENOSPC, kErrorDiskFull},       {EDQUOT, kErrorDiskFull},        {EFBIG, kErrorDiskFull},
    {ENAMETOOLONG, ERROR_INVALID_NAME}, {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
};
static_assert(HRESULT_FROM_WIN32(kErrorDiskFull) == kDiskFullResult);

// Writes all bytes at `offset`, or returns the failure; a short write is continued.
HRESULT WriteAll(int fd, std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    ssize_t n = pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    // The interrupted call wrote nothing, so the same range is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ResultFromErrno(errno);
    // No progress and no error could repeat forever, so it is reported as a full disk.
    if (n == 0) return ResultFromErrno(ENOSPC);
    bytes = bytes.subspan(static_cast<size_t>(n));
    offset += static_cast<std::uint64_t>(n);
  }
  return S_OK;
}

}  // namespace

HRESULT ResultFromErrno(int error) {
  for (const ErrnoRow& row : kErrnoTable)
    if (row.error == error) return HRESULT_FROM_WIN32(row.win32);
  // An errno without a row becomes a general write fault, even when it came from opening the file.
  return HRESULT_FROM_WIN32(kErrorWriteFault);
}

HRESULT FileOutput::Open(const std::filesystem::path& path, std::unique_ptr<ByteOutput>* out) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return ResultFromErrno(errno);
  out->reset(new FileOutput(fd));
  return S_OK;
}

FileOutput::~FileOutput() { ::close(fd_); }

HRESULT FileOutput::Append(std::span<const std::uint8_t> bytes) {
  HRESULT hr = WriteAll(fd_, end_, bytes);
  // After a failure the end stays put, so a further append would start at the same offset.
  if (SUCCEEDED(hr)) end_ += bytes.size();
  return hr;
}

HRESULT FileOutput::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  return WriteAll(fd_, offset, bytes);
}

}  // namespace ombrix::media::asf
