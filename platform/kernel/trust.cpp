/*
 * Reports the process-wide trust level: an active TrustOverride wins, otherwise the setting is
 * read afresh.
 */
#include "platform/kernel/trust.h"

#include <mutex>

#include "platform/kernel/settings.h"

namespace {
std::mutex g_overrideMutex;
std::optional<DWORD> g_override;  // guarded by g_overrideMutex
}  // namespace

DWORD CeGetCallerTrust() {
  {
    // Released before Trust() runs, so this mutex is not held while settings take theirs.
    std::lock_guard lock(g_overrideMutex);
    if (g_override) return *g_override;
  }
  return ombrix::settings::Trust();
}

namespace ombrix::kernel::testing {

TrustOverride::TrustOverride(DWORD trust) {
  std::lock_guard lock(g_overrideMutex);
  // Keeping the earlier override lets them nest, provided they are destroyed in reverse order.
  saved_ = g_override;
  g_override = trust;
}

TrustOverride::~TrustOverride() {
  std::lock_guard lock(g_overrideMutex);
  g_override = saved_;
}

}  // namespace ombrix::kernel::testing
