// The recorder's heap allocations: objects and rule copies that come back null when memory runs
// out, so each caller takes its documented failure path instead of throwing. A test hook can make
// one chosen allocation fail. Any thread.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

#include "events/event_match_rule.h"

namespace ombrix::events {

// Consumes one step of the failure hook; true when this allocation is to fail.
bool ShouldFailAllocation();

// A value-initialised T, or null.
template <class T>
std::unique_ptr<T> NewOrNull() {
  if (ShouldFailAllocation()) return nullptr;
  return std::unique_ptr<T>(new (std::nothrow) T());
}

// An array of n value-initialised T, or null. n must be non-zero.
template <class T>
std::unique_ptr<T[]> NewArrayOrNull(std::size_t n) {
  if (ShouldFailAllocation()) return nullptr;
  return std::unique_ptr<T[]>(new (std::nothrow) T[n]());
}

// A copy of rules[0..n), or null when it cannot be allocated. n must be non-zero.
std::unique_ptr<EventMatchRule[]> CopyRules(const EventMatchRule* rules, DWORD n);

}  // namespace ombrix::events

namespace ombrix::events::testing {

// Lets `succeeding` more recorder allocations through, fails the one after them, then allocates
// normally again. A negative value disarms the hook. Process-wide, any thread.
void FailAllocationAfter(int succeeding);

}  // namespace ombrix::events::testing
