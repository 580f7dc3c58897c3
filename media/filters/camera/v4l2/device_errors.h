// What a failed device call means to a COM caller: the HRESULT for an errno (the words for a
// failure come from platform/kernel: OpenErrorText, ErrnoText). Pure functions; thread-safe.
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

}  // namespace ombrix::media::v4l2
