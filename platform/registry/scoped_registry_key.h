// ScopedRegistryKey: the holder of one opened registry key handle, closed (RegCloseKey) when the
// holder goes, so an early return never leaves a key open.
//
// Lifetime: a local of the code that opens the key; neither copied nor moved, since a copy would
// close the handle twice. One thread at a time.
#pragma once

#include "platform/registry/registry.h"

class ScopedRegistryKey {
 public:
  ScopedRegistryKey() = default;
  ~ScopedRegistryKey() {
    if (key_) RegCloseKey(key_);
  }
  ScopedRegistryKey(const ScopedRegistryKey&) = delete;
  ScopedRegistryKey& operator=(const ScopedRegistryKey&) = delete;

  // For the out-parameter of an open or create; the holder must not hold a handle yet. A failed
  // call leaves it untouched, so the holder stays empty.
  HKEY* Put() { return &key_; }
  // The handle, or null when none was opened; still the holder's.
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};
