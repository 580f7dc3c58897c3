// Atomic operations on 32-bit variables shared between threads. Each returns what the original
// API documents: Increment/Decrement the new value, Exchange and CompareExchange the old one.
#pragma once

#include <atomic>

#include "platform/win/types.h"

namespace ombrix::kernel::detail {
// The API takes volatile pointers; atomicity comes from atomic_ref, not from volatile.
inline std::atomic_ref<LONG> AtomicAt(LONG volatile* target) {
  return std::atomic_ref<LONG>(*const_cast<LONG*>(target));
}
}  // namespace ombrix::kernel::detail

inline LONG InterlockedIncrement(LONG volatile* target) {
  return ombrix::kernel::detail::AtomicAt(target).fetch_add(1) + 1;
}
inline LONG InterlockedDecrement(LONG volatile* target) {
  return ombrix::kernel::detail::AtomicAt(target).fetch_sub(1) - 1;
}
inline LONG InterlockedExchange(LONG volatile* target, LONG value) {
  return ombrix::kernel::detail::AtomicAt(target).exchange(value);
}
inline LONG InterlockedExchangeAdd(LONG volatile* target, LONG value) {
  return ombrix::kernel::detail::AtomicAt(target).fetch_add(value);
}
// Stores `exchange` when the target equals `comparand`; returns the target's previous value.
inline LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand) {
  ombrix::kernel::detail::AtomicAt(target).compare_exchange_strong(comparand, exchange);
  return comparand;
}
