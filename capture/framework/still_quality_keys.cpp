// CCaptureFramework: the registry keys from which the still image sink takes its JPEG qualities.
#include "capture/framework/still_quality_keys.h"

#include "capture/capture_framework.h"
#include "capture/debug_message.h"
#include "platform/com/guid_string.h"
#include "platform/kernel/last_error.h"
#include "platform/registry/registry.h"
#include "platform/registry/scoped_registry_key.h"
#include "platform/win/format.h"
#include "platform/win/wstring.h"

namespace {

// The imaging encoder parameter the sink reads the quality under.
constexpr GUID kEncoderQuality = MakeGuid("{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB}");
constexpr WCHAR kLevelKeyPattern[] = u"SOFTWARE\\Platform\\Media\\ImageSink\\Quality\\%d\\jpg";
constexpr size_t kKeyPathChars = 256;
constexpr size_t kGuidTextChars = 50;
constexpr DWORD kNumberOfValues = 1;
constexpr DWORD kValueType = 4;

struct QualityLevel {
  DWORD quality;
  const WCHAR* failureMessage;
};
constexpr QualityLevel kQualityLevels[ombrix::capture::STILL_QUALITY_LEVELS] = {
    {25, u"Could not create or verify low quality key, hr = 0x%08x"},
    {65, u"Could not create or verify medium quality key, hr = 0x%08x"},
    {90, u"Could not create or verify high quality key, hr = 0x%08x"},
};

LONG CreateVolatileKey(HKEY parent, const WCHAR* path, ScopedRegistryKey& key, DWORD* disposition) {
  WCHAR emptyClass[] = u"";
  return RegCreateKeyExW(parent, path, 0, emptyClass, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, key.Put(),
                         disposition);
}

LONG SetDword(HKEY key, const WCHAR* name, DWORD value) {
  return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

// Writes the four values of one level's "Quality" subkey; stops at the first failure.
LONG WriteQualityValues(HKEY key, const WCHAR* guidText, DWORD quality) {
  DWORD guidBytes = static_cast<DWORD>((WcsLen(guidText) + 1) * sizeof(WCHAR));
  LONG rc = RegSetValueExW(key, u"GUID", 0, REG_SZ, reinterpret_cast<const BYTE*>(guidText), guidBytes);
  if (rc != ERROR_SUCCESS) {
    DebugMessage(u"Unable to set GUID value, GLE = %d, GUID = %ls", GetLastError(), guidText);
    return rc;
  }
  rc = SetDword(key, u"NumberOfValues", kNumberOfValues);
  if (rc != ERROR_SUCCESS) {
    DebugMessage(u"Unable to set NumberOfValues value, GLE = %d, NOV = %d", GetLastError(), kNumberOfValues);
    return rc;
  }
  rc = SetDword(key, u"Type", kValueType);
  if (rc != ERROR_SUCCESS) {
    DebugMessage(u"Unable to set Type value, GLE = %d, Type = %d", GetLastError(), kValueType);
    return rc;
  }
  // REG_BINARY of the quality's four little-endian bytes.
  rc = RegSetValueExW(key, u"Value", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&quality), sizeof(quality));
  if (rc != ERROR_SUCCESS) {
    DebugMessage(u"Unable to set Value value, GLE = %d, Value = %d", GetLastError(), quality);
    return rc;
  }
  return ERROR_SUCCESS;
}

}  // namespace

namespace ombrix::capture {

HRESULT SetupQualityLevels(const std::function<HRESULT(int level)>& setupLevel) {
  for (int level = 0; level < STILL_QUALITY_LEVELS; ++level) {
    HRESULT hr = setupLevel(level);
    if (FAILED(hr)) {
      DebugMessage(kQualityLevels[level].failureMessage, hr);
      return hr;
    }
  }
  return S_OK;
}

}  // namespace ombrix::capture

HRESULT CCaptureFramework::SetupStillQualityKeys() {
  return ombrix::capture::SetupQualityLevels([this](int level) { return SetupStillQualityKey(level); });
}

HRESULT CCaptureFramework::SetupStillQualityKey(int level) {
  if (level < 0 || level >= ombrix::capture::STILL_QUALITY_LEVELS) return E_INVALIDARG;
  WCHAR path[kKeyPathChars];
  StringCchPrintfW(path, kKeyPathChars, kLevelKeyPattern, level);

  ScopedRegistryKey levelKey;
  DWORD disposition = 0;
  LONG rc = CreateVolatileKey(HKEY_LOCAL_MACHINE, path, levelKey, &disposition);
  if (rc != ERROR_SUCCESS) {
    DebugMessage(u"Could not open or create registry key for Settings.");
    return HRESULT_FROM_WIN32(rc);
  }
  // A level key that already exists is taken as set up, whatever it holds.
  if (disposition == REG_OPENED_EXISTING_KEY) return S_OK;

  ScopedRegistryKey qualityKey;
  rc = CreateVolatileKey(levelKey.Get(), u"Quality", qualityKey, &disposition);
  if (rc != ERROR_SUCCESS) {
    DebugMessage(u"Could not open or create registry key for Quality, GetLastError returns %d", GetLastError());
    return HRESULT_FROM_WIN32(rc);
  }
  WCHAR guidText[kGuidTextChars];
  if (StringFromGUID2(kEncoderQuality, guidText, kGuidTextChars) == 0) {
    DebugMessage(u"Need larger GUID string");
    return E_FAIL;
  }
  return HRESULT_FROM_WIN32(WriteQualityValues(qualityKey.Get(), guidText, kQualityLevels[level].quality));
}
