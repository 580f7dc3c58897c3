// GraphFilterList: the filters of one graph with the names they joined under, in the order added.
//
// Names are unique within the list: a requested name already taken gets a numbered suffix
// (" 0001", " 0002"...), cut so that the whole name fits a filter name (127 characters).
//
// Lifetime: a member of the graph, which holds one reference per filter through it.
// Threads: not thread-safe; the graph guards it with its data lock.
#pragma once

#include <string>
#include <vector>

#include "media/base/filter.h"
#include "platform/com/com_ptr.h"

namespace ombrix::media {

struct GraphFilterEntry {
  ComPtr<IBaseFilter> filter;
  std::u16string name;
};

class GraphFilterList {
 public:
  // The name the filter would get for `requested` (null counts as empty).
  std::u16string UniqueName(LPCWSTR requested) const;
  void Add(IBaseFilter* filter, std::u16string name);
  // True when the filter was in the list.
  bool Remove(IBaseFilter* filter);
  bool Contains(IBaseFilter* filter) const;
  // The filter with exactly this name, or empty.
  ComPtr<IBaseFilter> FindByName(std::u16string_view name) const;
  std::vector<ComPtr<IBaseFilter>> Filters() const;
  // Empties the list, handing its entries to the caller.
  std::vector<GraphFilterEntry> TakeAll();

 private:
  bool IsTaken(std::u16string_view name) const;

  std::vector<GraphFilterEntry> entries_;
};

}  // namespace ombrix::media
