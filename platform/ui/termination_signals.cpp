#include "platform/ui/termination_signals.h"

#include <signal.h>
#include <time.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <optional>

namespace ombrix::ui {
namespace {

constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};

// What the handler reads: plain lock-free atomics only.
static_assert(std::atomic<std::int64_t>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<const detail::WakeDescriptor*>::is_always_lock_free);
std::atomic<const detail::WakeDescriptor*> g_wake{nullptr};
std::atomic<bool> g_requested{false};
std::atomic<std::int64_t> g_firstSignalNs{0};  // 0: none yet
std::atomic<std::int64_t> g_graceNs{0};

struct SavedDisposition {
  int signal;
  bool replaced;  // false: it was ignored and is left so
  struct sigaction previous;
};
// Set while installed; touched only by install and restore.
std::optional<std::array<SavedDisposition, kSignals.size()>> g_saved;

std::int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);  // async-signal-safe
  const std::int64_t ns = static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
  return ns == 0 ? 1 : ns;
}

void OnTerminationSignal(int signal) {
  const int savedErrno = errno;
  const std::int64_t now = MonotonicNs();
  std::int64_t first = 0;
  if (g_firstSignalNs.compare_exchange_strong(first, now)) {
    g_requested.store(true);
    g_wake.load()->Signal();
  } else if (now - first >= g_graceNs.load()) {
    // The close has hung: the default action, delivered once this handler returns.
    struct sigaction fallback{};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
  }
  errno = savedErrno;
}

bool IsIgnored(const struct sigaction& action) {
  return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_IGN;
}

}  // namespace

void CloseProgramOnTerminationSignals(std::chrono::milliseconds grace) {
  if (g_saved) return;
  g_wake.store(&detail::TerminationWake());
  g_graceNs.store(std::chrono::duration_cast<std::chrono::nanoseconds>(grace).count());
  g_firstSignalNs.store(0);
  g_requested.store(false);
  detail::TerminationWake().Drain();

  struct sigaction handler{};
  handler.sa_handler = OnTerminationSignal;
  handler.sa_flags = SA_RESTART;
  sigemptyset(&handler.sa_mask);
  std::array<SavedDisposition, kSignals.size()> saved{};
  for (size_t i = 0; i < kSignals.size(); ++i) {
    SavedDisposition& s = saved[i];
    s.signal = kSignals[i];
    sigaction(s.signal, nullptr, &s.previous);
    s.replaced = !IsIgnored(s.previous);
    if (s.replaced) sigaction(s.signal, &handler, nullptr);
  }
  g_saved = saved;
}

void RestoreTerminationSignals() {
  if (!g_saved) return;
  for (const SavedDisposition& s : *g_saved) {
    if (s.replaced) sigaction(s.signal, &s.previous, nullptr);
  }
  g_saved.reset();
}

namespace detail {

const WakeDescriptor& TerminationWake() {
  static const auto* wake = new WakeDescriptor;  // a signal may come while static objects are destroyed
  return *wake;
}

bool TakeTerminationRequest() {
  // Asked on every turn of the view thread's loop: a plain read while nothing came.
  return g_requested.load(std::memory_order_relaxed) && g_requested.exchange(false);
}

}  // namespace detail
}  // namespace ombrix::ui
