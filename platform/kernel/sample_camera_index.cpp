/*
 * Writes or removes one registry value, carrying the outcome of each step in a single result that
 * is reported once at the end.
 */
#include "platform/kernel/sample_camera_index.h"

#include <cstdio>

#include "platform/registry/registry.h"
#include "platform/registry/sample_camera_key.h"
#include "platform/registry/scoped_registry_key.h"

namespace ombrix::kernel {

void PublishSampleCameraIndex(std::optional<DWORD> number) {
  ScopedRegistryKey key;
  // Creating rather than opening makes the key again if it is missing.
  LONG result = RegCreateKeyExW(HKEY_LOCAL_MACHINE, SAMPLE_CAMERA_KEY, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                                nullptr, key.Put(), nullptr);
  if (result == ERROR_SUCCESS) {
    if (number) {
      result = RegSetValueExW(key.Get(), SAMPLE_CAMERA_INDEX_VALUE, 0, REG_DWORD,
                              reinterpret_cast<const BYTE*>(&*number), sizeof(DWORD));
    } else {
      result = RegDeleteValueW(key.Get(), SAMPLE_CAMERA_INDEX_VALUE);
      // A value that is already absent is the wanted end state, so repeating the call without a
      // number reports no error.
      if (result == ERROR_FILE_NOT_FOUND) result = ERROR_SUCCESS;
    }
  }
  if (result != ERROR_SUCCESS)
    std::fprintf(stderr, "ombrix: the synthetic camera's index was not written to the registry (error %ld)\n",
                 static_cast<long>(result));
}

}  // namespace ombrix::kernel
