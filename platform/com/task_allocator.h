// The task allocator: memory that crosses an interface (media types, strings, BSTRs).
//
// Any thread. A block from CoTaskMemAlloc/Realloc is freed with CoTaskMemFree, by whoever owns it
// at the time. Tests can make allocations fail to reach a caller's E_OUTOFMEMORY path, and can
// count live blocks to prove nothing leaked.
// Lock order: platform/LOCKING.md ("task allocator").
#pragma once

#include <climits>

#include "platform/win/types.h"

// A new block of `size` bytes (a valid, distinct block also for 0), or null when out of memory.
LPVOID CoTaskMemAlloc(SIZE_T size);
// Resizes p (keeping its contents up to the smaller size). p null: like CoTaskMemAlloc. size 0
// with p not null: frees p and returns null. On failure returns null and p is untouched.
LPVOID CoTaskMemRealloc(LPVOID p, SIZE_T size);
// Frees p; null is allowed.
void CoTaskMemFree(LPVOID p);

namespace ombrix::com::testing {

// Blocks currently allocated and not yet freed, process-wide (BSTRs included).
long LiveAllocationCount();

// Which allocations a ScopedAllocationFailure fails.
struct AllocationFailurePlan {
  static constexpr int kAll = INT_MAX;
  int skip = 0;                   // allocations let through first
  int fail = kAll;                // allocations failed after those
  bool this_thread_only = false;  // count and fail only the creating thread's allocations
};

// Makes task allocations (and everything built on them: BSTRs, VARIANT copies) fail while it
// lives. Default: every allocation fails; e.g. {.skip = 1, .fail = 1} fails only the second one.
// On destruction the plan that was active before is back, so guards nest. Lifetime: a local in a
// test; create and destroy on one thread.
class ScopedAllocationFailure {
 public:
  ScopedAllocationFailure() : ScopedAllocationFailure(AllocationFailurePlan{}) {}
  explicit ScopedAllocationFailure(AllocationFailurePlan plan);
  ~ScopedAllocationFailure();
  ScopedAllocationFailure(const ScopedAllocationFailure&) = delete;
  ScopedAllocationFailure& operator=(const ScopedAllocationFailure&) = delete;

  // How many allocations this guard has failed so far.
  int FailedCount() const;

 private:
  int id_;
};

}  // namespace ombrix::com::testing
