#include "media/filter_base/media_type_enumerator.h"

namespace ombrix::media {

std::span<const com::InterfaceEntry> MediaTypeEnumerator::InterfaceTable() {
  static constexpr com::InterfaceEntry kTable[] = {Entry<IEnumMediaTypes>(IID_IEnumMediaTypes)};
  return kTable;
}

HRESULT MediaTypeEnumerator::Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) {
  if (!types || (count > 1 && !fetched)) return E_POINTER;
  ULONG got = 0;
  while (got < count) {
    MediaType mt;
    if (pin_->MediaTypeAt(position_, &mt) != S_OK) break;
    types[got] = mt.CreateCopy();
    if (!types[got]) {
      while (got > 0) DeleteMediaType(types[--got]);
      if (fetched) *fetched = 0;
      return E_OUTOFMEMORY;
    }
    ++got;
    ++position_;
  }
  if (fetched) *fetched = got;
  return got == count ? S_OK : S_FALSE;
}

HRESULT MediaTypeEnumerator::Skip(ULONG count) {
  for (ULONG i = 0; i < count; ++i) {
    MediaType mt;
    if (pin_->MediaTypeAt(position_, &mt) != S_OK) return S_FALSE;
    ++position_;
  }
  return S_OK;
}

HRESULT MediaTypeEnumerator::Reset() {
  position_ = 0;
  return S_OK;
}

HRESULT MediaTypeEnumerator::Clone(IEnumMediaTypes** copy) {
  if (!copy) return E_POINTER;
  ComPtr<MediaTypeEnumerator> clone = com::MakeComObject<MediaTypeEnumerator>(*pin_, position_);
  *copy = clone.Detach();
  return *copy ? S_OK : E_OUTOFMEMORY;
}

}  // namespace ombrix::media
