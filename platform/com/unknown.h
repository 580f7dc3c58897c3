// IUnknown: the root of every object-model interface (reference counting and interface query).
#pragma once

#include "platform/win/guid.h"
#include "platform/win/types.h"

inline constexpr IID IID_IUnknown = MakeGuid("{00000000-0000-0000-C000-000000000046}");

struct IUnknown {
  // On success *ppv holds a new reference; on failure *ppv is set to null.
  virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;  // objects are destroyed through Release, never through delete
};
using LPUNKNOWN = IUnknown*;
