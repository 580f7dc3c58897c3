// The platform's media classes and their registration with the object model.
//
// The media runtime registers them once at start (a static registrar); tests that put a double
// under one of these CLSIDs use a ScopedClassOverride, or call RegisterPlatformClasses again to
// put the real ones back. Any thread.
#pragma once

#include <span>

#include "platform/com/class_registry.h"

namespace ombrix::media {

struct PlatformClass {
  const CLSID* clsid;
  HRESULT (*create)(REFIID riid, void** ppv);
};

// Every class the media framework provides, one row each.
std::span<const PlatformClass> PlatformClasses();

// Registers (or registers again, replacing) every row of PlatformClasses. Idempotent; S_OK, or
// the first registration failure.
HRESULT RegisterPlatformClasses();

}  // namespace ombrix::media
