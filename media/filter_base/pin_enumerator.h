// PinEnumerator: IEnumPins over a snapshot of a filter's pins, taken when it was made.
// Lifetime: reference-counted; holds a reference on every pin (and so on the filter).
// Threads: one thread at a time per enumerator.
#pragma once

#include <vector>

#include "media/base/filter.h"
#include "platform/com/com_object.h"

namespace ombrix::media {

class PinEnumerator final : public com::ComObject<PinEnumerator, IEnumPins> {
 public:
  static std::span<const com::InterfaceEntry> InterfaceTable();

  PinEnumerator(std::vector<ComPtr<IPin>> pins, size_t position) : pins_(std::move(pins)), position_(position) {}

  // Each pins[i] is a new reference. S_OK when count were fetched, S_FALSE when fewer.
  HRESULT Next(ULONG count, IPin** pins, ULONG* fetched) override;
  HRESULT Skip(ULONG count) override;
  HRESULT Reset() override;
  HRESULT Clone(IEnumPins** copy) override;

 private:
  std::vector<ComPtr<IPin>> pins_;
  size_t position_;
};

}  // namespace ombrix::media
