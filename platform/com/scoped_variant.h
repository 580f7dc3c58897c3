// ScopedVariant: a VARIANT made empty when the holder is made and cleared (VariantClear) when it
// goes, so the BSTR or interface reference put into it is freed on every way out.
//
// Lifetime: a local of the code that fills it; neither copied nor moved, since a copy would free
// the value twice. One thread at a time.
#pragma once

#include "platform/com/variant.h"

class ScopedVariant {
 public:
  ScopedVariant() { VariantInit(&value_); }
  ~ScopedVariant() { VariantClear(&value_); }
  ScopedVariant(const ScopedVariant&) = delete;
  ScopedVariant& operator=(const ScopedVariant&) = delete;

  // The held value, to fill (also as an out-parameter) and read; what it holds stays the holder's.
  VARIANT* Get() { return &value_; }
  const VARIANT* Get() const { return &value_; }

 private:
  VARIANT value_;
};
