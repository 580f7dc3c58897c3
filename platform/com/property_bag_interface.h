// IPropertyBag, the interface declaration: named VARIANT values handed to an object that loads
// its settings from them. Implementations live with their users.
#pragma once

#include "platform/com/error_log.h"
#include "platform/com/variant.h"

inline constexpr IID IID_IPropertyBag = MakeGuid("{55272A00-42CB-11CE-8135-00AA004BB851}");

struct IPropertyBag : IUnknown {
  // Copies the value of property `name` into *value (the caller then owns that copy and clears
  // it); `log` may be null.
  virtual HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog* log) = 0;
  // Stores a copy of *value under `name`; the caller keeps its own value.
  virtual HRESULT Write(LPCOLESTR name, VARIANT* value) = 0;

 protected:
  ~IPropertyBag() = default;
};
using LPPROPERTYBAG = IPropertyBag*;
