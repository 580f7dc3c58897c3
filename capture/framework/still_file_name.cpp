// CCaptureFramework: the still image sink's file name or numbered pattern, and the still number.
#include "capture/capture_framework.h"
#include "capture/framework/file_probe.h"
#include "capture/framework/framework_steps.h"
#include "platform/win/wstring.h"

#include <string_view>

using ombrix::capture::DebugLine;

HRESULT CCaptureFramework::SetStillFileName(LPCWSTR name) {
  if (!name) return E_FAIL;
  WcsCopy(m_szStillFilePattern, FILE_PATTERN_CHARS, name);
  // The sink numbers a pattern itself; a plain name is written over.
  DWORD mode = AM_FILE_OVERWRITE;
  if (std::u16string_view(name).find(u'%') != std::u16string_view::npos) {
    m_nStillFileIndex = -1;
    mode = AM_FILE_NUMBERED;
  }
  if (!m_pStillFileSink) {
    DebugLine(u"CCaptureFramework: No file sink available to set the file name");
    return E_FAIL;
  }
  HRESULT hr = m_pStillFileSink->SetMode(mode);
  if (FAILED(hr)) {
    DebugLine(u"CCaptureFramework: Setting the file sink flags failed.");
    return hr;
  }
  hr = m_pStillFileSink->SetFileName(name, nullptr);
  if (FAILED(hr)) {
    DebugLine(u"CCaptureFramework: Setting the file sink file name failed.");
    return hr;
  }
  // Below -1 the number has wrapped past the largest one; no free number is looked for then.
  if (m_nStillFileIndex >= -1) {
    ombrix::capture::FileProbe probe;
    WCHAR expanded[FILE_PATTERN_CHARS];
    DWORD length = 0;
    do {
      m_nStillFileIndex = static_cast<SHORT>(m_nStillFileIndex + 1);
      length = FILE_PATTERN_CHARS;
    } while (GetStillFileName(expanded, &length) == S_OK && probe.NameTaken(expanded));
  }
  return hr;
}

HRESULT CCaptureFramework::GetStillFileName(LPWSTR buffer, DWORD* length) {
  return CopyExpandedFileName(m_szStillFilePattern, m_nStillFileIndex, buffer, length);
}
