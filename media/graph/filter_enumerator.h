// FilterEnumerator: IEnumFilters over the filters a graph held when the enumerator was made.
//
// Lifetime: reference counted; holds its own references to the filters, so it stays valid
// whatever happens to the graph. Threads: any; one enumerator's cursor is guarded by its mutex.
#pragma once

#include <mutex>
#include <span>
#include <vector>

#include "media/base/graph.h"
#include "platform/com/com_object.h"

namespace ombrix::media {

class FilterEnumerator : public com::ComObject<FilterEnumerator, IEnumFilters> {
 public:
  static std::span<const com::InterfaceEntry> InterfaceTable();

  explicit FilterEnumerator(std::vector<ComPtr<IBaseFilter>> filters, size_t position = 0);

  // Each filters[i] receives a new reference. S_OK when `count` were fetched, S_FALSE when fewer;
  // E_POINTER for null filters, or null fetched with count other than 1.
  HRESULT Next(ULONG count, IBaseFilter** filters, ULONG* fetched) override;
  // S_FALSE when fewer than `count` were left.
  HRESULT Skip(ULONG count) override;
  HRESULT Reset() override;
  HRESULT Clone(IEnumFilters** copy) override;

 private:
  std::mutex mutex_;  // guards position_
  const std::vector<ComPtr<IBaseFilter>> filters_;
  size_t position_;
};

}  // namespace ombrix::media
