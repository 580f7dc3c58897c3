// ScopedRegistryKey: closes a registry key handle when its scope ends. One thread, one scope.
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

  // For an out-parameter; the key must not hold a handle yet.
  HKEY* Put() { return &key_; }
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};
