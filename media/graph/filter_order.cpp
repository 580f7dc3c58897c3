#include "media/graph/filter_order.h"

#include <algorithm>

#include "media/graph/pin_queries.h"

namespace ombrix::media {
namespace {

bool IsUpstreamOf(IBaseFilter* candidate, IBaseFilter* filter) {
  for (const ComPtr<IBaseFilter>& upstream : FiltersAlong(filter, PINDIR_INPUT))
    if (upstream.Get() == candidate) return true;
  return false;
}

}  // namespace

std::vector<ComPtr<IBaseFilter>> UpstreamFirst(std::vector<ComPtr<IBaseFilter>> filters) {
  std::vector<ComPtr<IBaseFilter>> ordered;
  while (!filters.empty()) {
    // The first filter with nothing upstream of it left to place; the first one if a loop of
    // connections leaves none.
    auto next = std::find_if(filters.begin(), filters.end(), [&filters](const ComPtr<IBaseFilter>& f) {
      return std::none_of(filters.begin(), filters.end(),
                          [&f](const ComPtr<IBaseFilter>& other) { return IsUpstreamOf(other.Get(), f.Get()); });
    });
    if (next == filters.end()) next = filters.begin();
    ordered.push_back(std::move(*next));
    filters.erase(next);
  }
  return ordered;
}

std::vector<ComPtr<IBaseFilter>> DownstreamFirst(std::vector<ComPtr<IBaseFilter>> filters) {
  std::vector<ComPtr<IBaseFilter>> ordered = UpstreamFirst(std::move(filters));
  std::reverse(ordered.begin(), ordered.end());
  return ordered;
}

}  // namespace ombrix::media
