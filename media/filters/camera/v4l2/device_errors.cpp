#include "media/filters/camera/v4l2/device_errors.h"

#include <cerrno>
#include <cstring>

namespace ombrix::media::v4l2 {
namespace {

// strerror_r comes in two shapes; these overloads take whichever the C library declares.
[[maybe_unused]] std::string TextFrom(int result, const char* buffer) {
  return result == 0 ? std::string(buffer) : std::string();
}
[[maybe_unused]] std::string TextFrom(const char* text, const char*) { return text ? std::string(text) : std::string(); }

}  // namespace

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

std::string OpenFailureReason(int error) {
  switch (error) {
    case EACCES:
      return "not in the video group";
    case ENOENT:
      return "no such node";
    case EBUSY:
      return "in use by another program";
    case ENODEV:
    case ENXIO:
      return "unplugged";
    default:
      return ErrnoText(error);
  }
}

std::string ErrnoText(int error) {
  char buffer[128] = {};
  std::string text = TextFrom(strerror_r(error, buffer, sizeof(buffer)), buffer);
  return text.empty() ? "error " + std::to_string(error) : text;
}

}  // namespace ombrix::media::v4l2
