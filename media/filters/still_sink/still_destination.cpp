#include "media/filters/still_sink/still_destination.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <system_error>

#include "media/base/sinks.h"
#include "media/filters/still_sink/file_number_pattern.h"
#include "media/filters/still_sink/staged_file.h"
#include "platform/kernel/host_path.h"

namespace ombrix::media::still {
namespace {

// Known to be there. A dangling link counts: renaming over it would replace it. A name that
// cannot be looked at (too long, no permission) does not, so the write is tried and reports why.
bool Exists(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::file_type type = std::filesystem::symlink_status(path, error).type();
  return type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none;
}

int LastNumber(const StillNaming& naming) { return HasFileNumber(naming.name) ? INT_MAX : 0; }

// The first number from `from` whose name names no file, or -1.
int FirstFreeNumber(const StillNaming& naming, int from) {
  for (int number = from;; ++number) {
    if (!Exists(kernel::HostPathFromWide(ExpandFileNumber(naming.name, number)))) return number;
    if (number == LastNumber(naming)) return -1;
  }
}

SavedStill SaveOverwriting(const std::u16string& name, std::span<const BYTE> bytes) {
  const std::filesystem::path target = kernel::HostPathFromWide(name);
  StagedFile file;
  HRESULT hr = file.Write(target.parent_path(), bytes);
  if (SUCCEEDED(hr)) hr = file.MoveTo(target, Placement::Replace);
  return {hr, name};
}

SavedStill SaveNumbered(const StillNaming& naming, std::span<const BYTE> bytes) {
  StagedFile file;
  for (int number = FirstFreeNumber(naming, 0); number >= 0;) {
    std::u16string name = ExpandFileNumber(naming.name, number);
    const std::filesystem::path target = kernel::HostPathFromWide(name);
    HRESULT hr = file.IsStaged() ? S_OK : file.Write(target.parent_path(), bytes);
    if (SUCCEEDED(hr)) hr = file.MoveTo(target, Placement::KeepExisting);
    if (hr != HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS) || number == LastNumber(naming))
      return {hr, std::move(name)};
    number = FirstFreeNumber(naming, number + 1);  // taken meanwhile
  }
  return {HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS), ExpandFileNumber(naming.name, 0)};
}

}  // namespace

std::u16string NextStillName(const StillNaming& naming) {
  if (naming.mode != AM_FILE_NUMBERED) return naming.name;
  return ExpandFileNumber(naming.name, std::max(FirstFreeNumber(naming, 0), 0));
}

SavedStill SaveStill(const StillNaming& naming, std::span<const BYTE> bytes) {
  if (naming.name.empty()) return {E_UNEXPECTED, {}};
  return naming.mode == AM_FILE_NUMBERED ? SaveNumbered(naming, bytes) : SaveOverwriting(naming.name, bytes);
}

}  // namespace ombrix::media::still
