// g_PreloadedLibraries: the platform libraries the framework keeps loaded for its lifetime, and
// the two walks over the table that its constructor and destructor run.
//
// Lifetime: a process-wide table whose handles are null at load; CCaptureFramework's constructor
// fills them and its destructor clears them again. Main thread only.
#pragma once

#include <cstddef>

#include "platform/win/types.h"

struct PreloadedLibrary {
  const WCHAR* pszName;
  HMODULE hModule;  // null while not loaded, or when the library is missing
};
constexpr size_t PRELOADED_LIBRARY_COUNT = 18;
extern PreloadedLibrary g_PreloadedLibraries[PRELOADED_LIBRARY_COUNT];

namespace ombrix::capture {

// Loads, in table order, every library whose handle is null. A missing library keeps its null
// handle and is not reported.
void LoadPreloadedLibraries();
// Frees, in table order, every library that is loaded, and clears its handle.
void FreePreloadedLibraries();

}  // namespace ombrix::capture
