// Critical sections: recursive mutual exclusion within the process.
//
// The owning thread may enter again; it must leave as often as it entered. The section lives in
// the CRITICAL_SECTION itself (no allocation), between InitializeCriticalSection and
// DeleteCriticalSection. Any thread may use it; deleting it while another thread is inside is the
// caller's error, as on the original platform.
// Lock order: platform/LOCKING.md (critical sections come before every platform lock).
#pragma once

#include <mutex>
#include <new>

#include "platform/win/types.h"

struct CRITICAL_SECTION {
  // Holds a std::recursive_mutex constructed by InitializeCriticalSection.
  alignas(std::recursive_mutex) unsigned char storage[sizeof(std::recursive_mutex)];
  bool initialized;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
// TRUE when the section was entered (free, or already owned by this thread); never blocks.
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);

namespace ombrix::kernel {

// Scoped EnterCriticalSection/LeaveCriticalSection for our own code. Lives on one thread's stack.
class CriticalSectionLock {
 public:
  explicit CriticalSectionLock(CRITICAL_SECTION& section) : section_(section) {
    EnterCriticalSection(&section_);
  }
  ~CriticalSectionLock() { LeaveCriticalSection(&section_); }
  CriticalSectionLock(const CriticalSectionLock&) = delete;
  CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

 private:
  CRITICAL_SECTION& section_;
};

}  // namespace ombrix::kernel
