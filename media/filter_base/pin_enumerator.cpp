#include "media/filter_base/pin_enumerator.h"

namespace ombrix::media {

std::span<const com::InterfaceEntry> PinEnumerator::InterfaceTable() {
  static constexpr com::InterfaceEntry kTable[] = {Entry<IEnumPins>(IID_IEnumPins)};
  return kTable;
}

HRESULT PinEnumerator::Next(ULONG count, IPin** pins, ULONG* fetched) {
  if (!pins || (count > 1 && !fetched)) return E_POINTER;
  ULONG got = 0;
  for (; got < count && position_ < pins_.size(); ++got, ++position_) pins_[position_].CopyTo(&pins[got]);
  if (fetched) *fetched = got;
  return got == count ? S_OK : S_FALSE;
}

HRESULT PinEnumerator::Skip(ULONG count) {
  size_t left = pins_.size() - position_;
  position_ += std::min<size_t>(count, left);
  return count <= left ? S_OK : S_FALSE;
}

HRESULT PinEnumerator::Reset() {
  position_ = 0;
  return S_OK;
}

HRESULT PinEnumerator::Clone(IEnumPins** copy) {
  if (!copy) return E_POINTER;
  ComPtr<PinEnumerator> clone = com::MakeComObject<PinEnumerator>(pins_, position_);
  *copy = clone.Detach();
  return *copy ? S_OK : E_OUTOFMEMORY;
}

}  // namespace ombrix::media
