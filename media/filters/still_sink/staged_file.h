// StagedFile: a file written whole under a temporary name in a folder, then moved into place in
// one step, so a failed or interrupted still never leaves a half file and never harms the file it
// was to replace. The temporary name starts with '.' and is unique in the process.
//
// Lifetime: a file staged and not moved is deleted when the object goes. Threads: one at a time.
#pragma once

#include <filesystem>
#include <span>

#include "platform/win/types.h"

namespace ombrix::media::still {

enum class Placement { Replace, KeepExisting };

class StagedFile {
 public:
  StagedFile() = default;
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Writes bytes to a new temporary file in folder (empty: the current folder). The file system's
  // error as kernel::ResultFromErrno gives it (HRESULT_FROM_WIN32 of ERROR_PATH_NOT_FOUND,
  // ERROR_ACCESS_DENIED, ERROR_WRITE_PROTECT, ERROR_DISK_FULL ..., ERROR_WRITE_FAULT for others);
  // nothing is left behind on failure. E_UNEXPECTED when already staged.
  HRESULT Write(const std::filesystem::path& folder, std::span<const BYTE> bytes);
  // Gives the staged file the name target. Replace swaps it in for a file of that name;
  // KeepExisting fails with HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS) when target exists. Other
  // failures as for Write (ERROR_DIRECTORY when target is a folder). On failure the file stays
  // staged for another name. E_UNEXPECTED when nothing is staged.
  HRESULT MoveTo(const std::filesystem::path& target, Placement placement);

  bool IsStaged() const { return !path_.empty(); }

 private:
  void Discard();

  std::filesystem::path path_;  // the temporary file, empty when none
};

}  // namespace ombrix::media::still
