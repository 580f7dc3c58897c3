// CCaptureFramework: a file-name pattern expanded with its file number into the caller's buffer,
// shared by the still and the video file names.
#include "capture/capture_framework.h"
#include "capture/file_name_pattern.h"
#include "capture/framework/framework_steps.h"
#include "platform/win/wstring.h"

using ombrix::capture::DebugLine;

namespace {
// Returned as a plain positive number, not as a failure: the caller learns the length this way.
constexpr HRESULT kInsufficientBuffer = 122;
}  // namespace

HRESULT CCaptureFramework::CopyExpandedFileName(const WCHAR* pattern, SHORT number, LPWSTR buffer, DWORD* length) {
  if (!length) {
    DebugLine(u"CCaptureFramework: invalid pointer given for the string length.");
    return E_FAIL;
  }
  WCHAR name[FILE_PATTERN_CHARS];
  size_t nameLength = 0;
  if (!ExpandFileNamePattern(pattern, number, name, FILE_PATTERN_CHARS, &nameLength)) {
    DebugLine(
        u"CCaptureFramework: internal buffer insufficient for the file name to store, file is larger than the file "
        u"system can handle as a path.");
    return E_FAIL;
  }
  const bool fits = buffer && *length >= 1 && *length - 1 >= nameLength;
  if (fits) WcsCopy(buffer, *length, name);
  *length = static_cast<DWORD>(nameLength);
  return fits ? S_OK : kInsufficientBuffer;
}
