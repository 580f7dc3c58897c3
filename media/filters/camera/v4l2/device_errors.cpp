/*
 * Maps errnos to HRESULTs in one switch, where errnos a COM caller need not tell apart share a
 * result; EBUSY, for instance, becomes 0x800700AA, Win32 code 170 (0xAA).
 */
#include "media/filters/camera/v4l2/device_errors.h"

#include <cerrno>

namespace ombrix::media::v4l2 {

HRESULT ResultOfErrno(int error) {
  switch (error) {
    case EINVAL:
    case ERANGE:
      return E_INVALIDARG;
    case EACCES:
    case EPERM:
      return E_ACCESSDENIED;
    case ENOMEM:
      return E_OUTOFMEMORY;
    case EIO:
      return HRESULT_FROM_WIN32(kErrorGenFailure);
    case EBUSY:
      return HRESULT_FROM_WIN32(kErrorBusy);
    case ENODEV:
    case ENXIO:
      return HRESULT_FROM_WIN32(kErrorDeviceNotConnected);
    default:
      return E_FAIL;
  }
}

}  // namespace ombrix::media::v4l2
