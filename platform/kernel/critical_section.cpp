/*
 * Builds a std::recursive_mutex inside the caller's own storage and forwards enter, try and leave
 * to it. The `initialized` flag is read only by deletion; the other calls rely on initialisation
 * having run first.
 */
#include "platform/kernel/critical_section.h"

namespace {
std::recursive_mutex& MutexOf(LPCRITICAL_SECTION section) {
  // The mutex was made by placement new in a byte array, hence std::launder.
  return *std::launder(reinterpret_cast<std::recursive_mutex*>(section->storage));
}
}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
  new (section->storage) std::recursive_mutex;
  section->initialized = true;
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
  // Tolerates a second delete: teardown paths of the application may run twice.
  if (!section->initialized) return;
  MutexOf(section).~recursive_mutex();
  section->initialized = false;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) { MutexOf(section).lock(); }

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
  return MutexOf(section).try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) { MutexOf(section).unlock(); }
