#include "events/recorder_allocation.h"

#include <algorithm>
#include <atomic>

namespace {

// Allocations left before the one that fails; negative when the hook is off.
std::atomic<int> g_allocationsBeforeFailure{-1};

}  // namespace

namespace ombrix::events {

bool ShouldFailAllocation() {
  int left = g_allocationsBeforeFailure.load();
  while (left >= 0) {
    if (g_allocationsBeforeFailure.compare_exchange_weak(left, left - 1)) return left == 0;
  }
  return false;
}

std::unique_ptr<EventMatchRule[]> CopyRules(const EventMatchRule* rules, DWORD n) {
  auto copy = NewArrayOrNull<EventMatchRule>(n);
  if (copy) std::copy(rules, rules + n, copy.get());
  return copy;
}

}  // namespace ombrix::events

namespace ombrix::events::testing {

void FailAllocationAfter(int succeeding) { g_allocationsBeforeFailure.store(succeeding < 0 ? -1 : succeeding); }

}  // namespace ombrix::events::testing
