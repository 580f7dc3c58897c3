// The caller's trust level, as configured for the whole process (OMBRIX_TRUST, default fully
// trusted). Any thread.
// Lock order: platform/LOCKING.md ("settings").
#pragma once

#include <optional>

#include "platform/win/types.h"

constexpr DWORD OEM_CERTIFY_FALSE = 0;
constexpr DWORD OEM_CERTIFY_RUN = 1;
constexpr DWORD OEM_CERTIFY_TRUST = 2;

DWORD CeGetCallerTrust();

namespace ombrix::kernel::testing {

// Makes CeGetCallerTrust return `trust` for its lifetime, then restores what was there before.
class TrustOverride {
 public:
  explicit TrustOverride(DWORD trust);
  ~TrustOverride();
  TrustOverride(const TrustOverride&) = delete;
  TrustOverride& operator=(const TrustOverride&) = delete;

 private:
  std::optional<DWORD> saved_;
};

}  // namespace ombrix::kernel::testing
