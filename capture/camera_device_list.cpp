#include "capture/camera_device_list.h"

#include "platform/registry/registry.h"
#include "platform/registry/sample_camera_key.h"
#include "platform/registry/scoped_registry_key.h"
#include "platform/win/format.h"

namespace {

constexpr size_t kNameChars = 64;  // 128 bytes, as the driver's registry values are bounded

// Reads the driver name "<Prefix><Index>:" from the SampleCam key into name; false when the key or
// a value cannot be read.
bool ReadNullDriverName(WCHAR (&name)[kNameChars]) {
  ScopedRegistryKey key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, SAMPLE_CAMERA_KEY, 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return false;

  WCHAR prefix[kNameChars] = {};
  DWORD prefixBytes = sizeof(prefix);
  if (RegQueryValueExW(key.Get(), SAMPLE_CAMERA_PREFIX_VALUE, nullptr, nullptr, reinterpret_cast<BYTE*>(prefix),
                       &prefixBytes) != ERROR_SUCCESS)
    return false;
  prefix[kNameChars - 1] = 0;  // a value that fills the buffer may carry no terminator

  DWORD index = 0;
  DWORD indexBytes = sizeof(index);
  if (RegQueryValueExW(key.Get(), SAMPLE_CAMERA_INDEX_VALUE, nullptr, nullptr, reinterpret_cast<BYTE*>(&index),
                       &indexBytes) != ERROR_SUCCESS)
    return false;

  StringCchPrintfW(name, kNameChars, u"%s%d:", prefix, static_cast<LONG>(index));
  return true;
}

}  // namespace

HRESULT CCameraDeviceList::LocateNullDriver() {
  m_nNullDriverIndex = -1;
  WCHAR name[kNameChars] = {};
  if (!ReadNullDriverName(name)) return S_FALSE;
  m_nNullDriverIndex = Find(name);
  return m_nNullDriverIndex != -1 ? S_OK : S_FALSE;
}
