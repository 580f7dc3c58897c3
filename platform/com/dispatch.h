// IDispatch: declared so that VARIANTs can hold one; nothing here calls its automation methods.
#pragma once

#include "platform/com/unknown.h"

inline constexpr IID IID_IDispatch = MakeGuid("{00020400-0000-0000-C000-000000000046}");

struct IDispatch : IUnknown {
 protected:
  ~IDispatch() = default;
};
using LPDISPATCH = IDispatch*;
