// FileOutput: a ByteOutput on a host file, opened for writing: created new (exclusively, so an
// existing file of that name is never touched) or created-or-emptied (replacing one), as the
// caller chooses. Each call goes straight to the kernel, so what was appended survives the
// process being killed. Owns the descriptor; closes it on destruction. A file it created new is
// removed again by Discard. One thread at a time.
#pragma once

#include <filesystem>
#include <memory>

#include "media/filters/asf_mux/writer/byte_output.h"

namespace ombrix::media::asf {

// ERROR_DISK_FULL as an HRESULT: what a write into a full file system returns.
constexpr HRESULT kDiskFullResult = HRESULT_FROM_WIN32(ERROR_DISK_FULL);

// How a file is opened for writing.
enum class FileCreation {
  kNew,      // created exclusively (O_EXCL): anything existing under the name fails the open
  kReplace,  // created, or emptied when a file of that name exists (O_TRUNC)
};

class FileOutput final : public ByteOutput {
 public:
  // *out receives the open file. Results: S_OK, or the open's errno through
  // kernel::ResultFromErrno (for example HRESULT_FROM_WIN32 of ERROR_FILE_EXISTS for kNew on an
  // existing name, ERROR_PATH_NOT_FOUND, ERROR_DIRECTORY for kReplace on a folder's name,
  // ERROR_INVALID_NAME for a name too long); *out is untouched on failure.
  static HRESULT Open(const std::filesystem::path& path, FileCreation creation, std::unique_ptr<ByteOutput>* out);
  ~FileOutput() override;

  // A failed write returns kernel::ResultFromErrno of its errno (kDiskFullResult when full).
  HRESULT Append(std::span<const std::uint8_t> bytes) override;
  HRESULT WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;
  // Removes the file when this output created it (kNew); a replaced file keeps what it holds.
  void Discard() override;

 private:
  FileOutput(int fd, std::filesystem::path created) : fd_(fd), created_(std::move(created)) {}

  int fd_;
  std::filesystem::path created_;  // the file's path when Open made it new, else empty
  std::uint64_t end_ = 0;          // bytes appended so far
};

}  // namespace ombrix::media::asf
