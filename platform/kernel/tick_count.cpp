#include "platform/kernel/tick_count.h"

#include <atomic>
#include <chrono>

namespace {

// Milliseconds of the monotonic clock (time since boot, like the original counter).
std::int64_t MonotonicMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::atomic<std::int64_t> g_offsetMs{0};

}  // namespace

DWORD GetTickCount() { return static_cast<DWORD>(MonotonicMs() + g_offsetMs.load()); }

namespace ombrix::kernel::testing {

void SetTickCountStart(DWORD start) { g_offsetMs.store(static_cast<std::int64_t>(start) - MonotonicMs()); }

}  // namespace ombrix::kernel::testing
