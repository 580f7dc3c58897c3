/*
 * Compares a name with the one before, then looks it up on disk with FindFirstFileW.
 */
#include "capture/framework/file_probe.h"

#include "platform/kernel/find_file.h"

namespace ombrix::capture {

bool FileProbe::NameTaken(const WCHAR* name) {
  const bool repeated = !first_ && previous_ == name;
  first_ = false;
  previous_ = name;
  if (repeated) return false;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(name, &found);
  // Failures other than a missing file count as free too.
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

}  // namespace ombrix::capture
