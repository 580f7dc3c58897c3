/*
 * Walks a fixed list with a cursor that Next and Skip move forward, at most to the end, and Reset
 * takes back to the start.
 */
#include "media/graph/filter_enumerator.h"

namespace ombrix::media {

std::span<const com::InterfaceEntry> FilterEnumerator::InterfaceTable() {
  static constexpr com::InterfaceEntry kTable[] = {Entry<IEnumFilters>(IID_IEnumFilters)};
  return kTable;
}

FilterEnumerator::FilterEnumerator(std::vector<ComPtr<IBaseFilter>> filters, size_t position)
    : filters_(std::move(filters)), position_(position) {}

HRESULT FilterEnumerator::Next(ULONG count, IBaseFilter** filters, ULONG* fetched) {
  if (!filters || (!fetched && count != 1)) return E_POINTER;
  std::lock_guard lock(mutex_);
  ULONG given = 0;
  // With three filters, the cursor at 2 and a count of 2, one filter is given and the second slot
  // stays untouched.
  for (; given < count && position_ < filters_.size(); ++given, ++position_)
    filters_[position_].CopyTo(&filters[given]);
  if (fetched) *fetched = given;
  return given == count ? S_OK : S_FALSE;
}

HRESULT FilterEnumerator::Skip(ULONG count) {
  std::lock_guard lock(mutex_);
  size_t left = filters_.size() - position_;
  // Limiting the step to what is left keeps position_ within the list, so the subtraction above
  // cannot wrap around.
  position_ += std::min<size_t>(count, left);
  return count <= left ? S_OK : S_FALSE;
}

HRESULT FilterEnumerator::Reset() {
  std::lock_guard lock(mutex_);
  position_ = 0;
  return S_OK;
}

HRESULT FilterEnumerator::Clone(IEnumFilters** copy) {
  if (!copy) return E_POINTER;
  *copy = nullptr;
  std::lock_guard lock(mutex_);
  // The copy starts at this cursor and then moves independently.
  ComPtr<FilterEnumerator> clone = com::MakeComObject<FilterEnumerator>(filters_, position_);
  if (!clone) return E_OUTOFMEMORY;
  *copy = clone.Detach();
  return S_OK;
}

}  // namespace ombrix::media
