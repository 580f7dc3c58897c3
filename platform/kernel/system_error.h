// Host file-system errors in the platform's terms: the HRESULT a failed call returns, and the
// words a diagnostic line gives for it. Stateless; any thread.
#pragma once

#include <string>

#include "platform/win/types.h"

namespace ombrix::kernel {

// The HRESULT for a host errno value: HRESULT_FROM_WIN32 of ERROR_PATH_NOT_FOUND (ENOENT,
// ENOTDIR), ERROR_ACCESS_DENIED (EACCES, EPERM), ERROR_WRITE_PROTECT (EROFS), ERROR_FILE_EXISTS
// (EEXIST), ERROR_DIRECTORY (EISDIR), ERROR_DISK_FULL (ENOSPC, EDQUOT, EFBIG), ERROR_INVALID_NAME
// (ENAMETOOLONG), ERROR_NOT_ENOUGH_MEMORY (ENOMEM); ERROR_WRITE_FAULT for any other.
HRESULT ResultFromErrno(int error);

// A short lower-case reason for a failure code ("no space left on the device"); codes without
// words of their own are shown as "error 0x80070057".
std::u16string ErrorText(HRESULT hr);

// The C library's text for an errno value (thread-safe, unlike strerror).
std::string ErrnoText(int error);

}  // namespace ombrix::kernel
