// FileOutput: a ByteOutput on a host file, opened for writing (created, or emptied when it
// exists). Each call goes straight to the kernel, so what was appended survives the process
// being killed. Owns the descriptor; closes it on destruction. One thread at a time.
#pragma once

#include <filesystem>
#include <memory>

#include "media/filters/asf_mux/writer/byte_output.h"

namespace ombrix::media::asf {

// ERROR_DISK_FULL as an HRESULT: what a write into a full file system returns.
constexpr HRESULT kDiskFullResult = HRESULT_FROM_WIN32(112);

class FileOutput final : public ByteOutput {
 public:
  // *out receives the open file. Results: S_OK, or the open's error as an HRESULT (for example
  // HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND) or E_ACCESSDENIED); *out is untouched on failure.
  static HRESULT Open(const std::filesystem::path& path, std::unique_ptr<ByteOutput>* out);
  ~FileOutput() override;

  HRESULT Append(std::span<const std::uint8_t> bytes) override;
  HRESULT WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;

 private:
  explicit FileOutput(int fd) : fd_(fd) {}

  int fd_;
  std::uint64_t end_ = 0;  // bytes appended so far
};

// The HRESULT for a host errno value.
HRESULT ResultFromErrno(int error);

}  // namespace ombrix::media::asf
