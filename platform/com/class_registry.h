// The class registry: which factory makes an object of a given CLSID.
//
// Process-wide, thread-safe. Platform filters register at start; tests put their own factories
// under the same CLSIDs with ScopedClassOverride. Factories are called without any registry lock
// held, so a factory may itself create objects or register classes.
// Lock order: platform/LOCKING.md ("class registry").
#pragma once

#include <functional>

#include "platform/com/class_factory.h"

namespace ombrix::com {

// Makes a new object and returns its riid interface in *ppv (a new reference), or a failure with
// *ppv null. Called from any thread that creates the class.
using ClassFactoryFunction = std::function<HRESULT(REFIID riid, void** ppv)>;

// Registers (or replaces) the factory for clsid. E_INVALIDARG for an empty function.
// An active ScopedClassOverride keeps precedence until it ends.
HRESULT RegisterClassFactory(REFCLSID clsid, ClassFactoryFunction factory);
// Registers an IClassFactory object (the registry keeps a reference). E_POINTER when null.
HRESULT RegisterClassFactory(REFCLSID clsid, IClassFactory* factory);
// Removes the registered factory. S_OK, or S_FALSE when none was registered. Overrides stay.
HRESULT UnregisterClass(REFCLSID clsid);
// True when CoCreateInstance would find a factory for clsid.
bool IsClassRegistered(REFCLSID clsid);

// The factory currently in effect for clsid (the newest live override, else the registration),
// or an empty function. The returned copy stays valid after the registry changes.
ClassFactoryFunction FindClassFactory(REFCLSID clsid);

// Puts factory under clsid while it lives; on destruction the previous state (another factory,
// or no class at all) is back. Overrides may nest and may even end out of order: each removes
// only its own layer. Lifetime: a local in a test. Any thread.
class ScopedClassOverride {
 public:
  ScopedClassOverride(REFCLSID clsid, ClassFactoryFunction factory);
  ~ScopedClassOverride();
  ScopedClassOverride(const ScopedClassOverride&) = delete;
  ScopedClassOverride& operator=(const ScopedClassOverride&) = delete;

 private:
  CLSID clsid_;
  unsigned long long layer_;
};

}  // namespace ombrix::com
