// CCaptureFramework: the numbered name of the multiplexer's output file.
#include <limits>
#include <string>

#include "capture/capture_framework.h"
#include "capture/file_name_pattern.h"
#include "capture/framework/file_probe.h"
#include "capture/framework/framework_steps.h"
#include "media/base/sinks.h"
#include "platform/kernel/system_error.h"
#include "platform/win/wstring.h"

using ombrix::capture::DebugLine;

// The number only moves forward here: it starts where it is and goes past every existing file.
HRESULT CCaptureFramework::SetVideoFileName(LPCWSTR name) {
  if (!name) return E_FAIL;
  WcsCopy(m_szVideoFilePattern, FILE_PATTERN_CHARS, name);
  // Below -1 the number has wrapped past the largest one; the sink keeps its name then.
  if (m_nVideoFileIndex < -1) return S_OK;

  ombrix::capture::FileProbe probe;
  WCHAR expanded[FILE_PATTERN_CHARS];
  for (;;) {
    DWORD length = FILE_PATTERN_CHARS;
    const HRESULT hr = GetVideoFileName(expanded, &length);
    if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;  // no name to give the sink
    if (!probe.NameTaken(expanded)) break;
    m_nVideoFileIndex = static_cast<SHORT>(m_nVideoFileIndex + 1);
  }
  if (!m_pCaptureFileSink) return S_OK;
  const HRESULT hr = m_pCaptureFileSink->SetFileName(expanded, nullptr);
  if (FAILED(hr)) DebugLine(u"CCaptureFramework: Failed to set the capture file name.");
  return hr;
}

HRESULT CCaptureFramework::GetVideoFileName(LPWSTR buffer, DWORD* length) {
  return CopyExpandedFileName(m_szVideoFilePattern, m_nVideoFileIndex, buffer, length);
}

// The name is set as it is, without looking at the disk.
HRESULT CCaptureFramework::ApplyVideoFileName() {
  WCHAR name[FILE_PATTERN_CHARS];
  DWORD length = FILE_PATTERN_CHARS;
  if (GetVideoFileName(name, &length) != S_OK) {
    DebugLine(u"CCaptureFramework: Failed to retrieve the capture file name.");
    return E_FAIL;
  }
  DebugMessage(u"Video save %s", name);
  if (!m_pCaptureFileSink) return S_OK;
  const HRESULT hr = m_pCaptureFileSink->SetFileName(name, nullptr);
  if (FAILED(hr)) DebugLine(u"CCaptureFramework: Failed to set the capture file name.");
  return hr;
}

// The name is set again before each creation: the sink keeps a name only while no file is open,
// and refuses a new one while the recording's file is open (a resume).
HRESULT CCaptureFramework::CreateVideoFile() {
  ComPtr<IFileSinkCreate> creator;
  if (!m_pCaptureFileSink || FAILED(ombrix::capture::QueryObject(m_pCaptureFileSink, IID_IFileSinkCreate, creator)))
    return S_OK;
  const bool numbered = PatternHasFileNumber(m_szVideoFilePattern);
  WCHAR name[FILE_PATTERN_CHARS];
  for (bool moved = false;; moved = true) {
    DWORD length = FILE_PATTERN_CHARS;
    if (GetVideoFileName(name, &length) != S_OK) {
      DebugLine(u"CCaptureFramework: Failed to retrieve the capture file name.");
      return E_FAIL;
    }
    HRESULT hr = m_pCaptureFileSink->SetFileName(name, nullptr);
    if (hr == VFW_E_WRONG_STATE) return S_OK;
    if (SUCCEEDED(hr)) hr = creator->CreateNow(numbered ? FILE_SINK_CREATE_NEW : 0);
    if (hr == S_FALSE) return S_OK;
    const bool taken = hr == HRESULT_FROM_WIN32(ERROR_FILE_EXISTS);
    if (taken && numbered && m_nVideoFileIndex < std::numeric_limits<SHORT>::max()) {
      m_nVideoFileIndex = static_cast<SHORT>(m_nVideoFileIndex + 1);
      continue;
    }
    if (FAILED(hr)) {
      const std::u16string reason = ombrix::kernel::ErrorText(hr);
      DebugMessage(u"CCaptureFramework: Cannot create the video file %s: %s.", name, reason.c_str());
      return hr;
    }
    if (moved) DebugMessage(u"Video save %s", name);
    ombrix::kernel::CriticalSectionLock lock(m_csBufferingStats);
    WcsCopy(m_szRecordingFile, FILE_PATTERN_CHARS, name);
    return S_OK;
  }
}
