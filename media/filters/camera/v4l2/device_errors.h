// What a failed device call means to the rest of the program: the HRESULT a COM caller gets for
// an errno, and the short reason discovery writes beside a node it cannot use.
// Pure functions; thread-safe.
#pragma once

#include <string>

#include "platform/win/types.h"

namespace ombrix::media::v4l2 {

// Win32 codes the device failures map onto (not among the platform's common ones).
inline constexpr LONG kErrorGenFailure = 31;           // the device failed the request (EIO)
inline constexpr LONG kErrorBusy = 170;                // the device is busy (EBUSY)
inline constexpr LONG kErrorDeviceNotConnected = 1167; // unplugged (ENODEV)

// E_INVALIDARG for a value the driver refused (EINVAL, ERANGE), E_ACCESSDENIED (EACCES, EPERM),
// E_OUTOFMEMORY (ENOMEM), HRESULT_FROM_WIN32 of the codes above (EIO, EBUSY, ENODEV/ENXIO),
// E_FAIL for anything else. Never S_OK, even for 0.
HRESULT ResultOfErrno(int error);

// Why a node could not be opened, in words a user acts on: EACCES "not in the video group",
// ENOENT "no such node", EBUSY "in use by another program", ENODEV/ENXIO "unplugged", otherwise
// the C library's text.
std::string OpenFailureReason(int error);

// The C library's text for an errno (thread-safe, unlike strerror).
std::string ErrnoText(int error);

}  // namespace ombrix::media::v4l2
