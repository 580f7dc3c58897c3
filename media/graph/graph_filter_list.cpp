/*
 * Keeps a graph's filters and names in one vector that lookups scan from the front. Adding takes
 * two steps: UniqueName works out a free name, then Add stores it without checking. Both belong
 * under the same hold of the graph's lock, or two filters could end up with one name.
 */
#include "media/graph/graph_filter_list.h"

#include <algorithm>
#include <cstdio>

namespace ombrix::media {
namespace {

// MAX_FILTER_NAME counts the terminating null, which the strings here do not.
constexpr size_t kLongestName = MAX_FILTER_NAME - 1;

std::u16string Truncated(std::u16string name, size_t length) {
  if (name.size() > length) name.resize(length);
  return name;
}

std::u16string NumberSuffix(int number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, " %04d", number);
  return std::u16string(digits, digits + std::char_traits<char>::length(digits));
}

}  // namespace

std::u16string GraphFilterList::UniqueName(LPCWSTR requested) const {
  // Cut before the comparison, so the name is tested in the form it would be stored in.
  std::u16string base = Truncated(requested ? std::u16string(requested) : std::u16string(), kLongestName);
  if (!IsTaken(base)) return base;
  for (int number = 1;; ++number) {
    std::u16string suffix = NumberSuffix(number);
    // The base gives way, not the number: a 127-character base is cut to 122 to make room for the
    // five of " 0001". From 10000 on the suffix is six long and the base loses one more.
    std::u16string candidate = Truncated(base, kLongestName - suffix.size()) + suffix;
    if (!IsTaken(candidate)) return candidate;
  }
}

void GraphFilterList::Add(IBaseFilter* filter, std::u16string name) {
  entries_.push_back({ComPtr<IBaseFilter>(filter), std::move(name)});
}

bool GraphFilterList::Remove(IBaseFilter* filter) {
  auto found = std::find_if(entries_.begin(), entries_.end(), [filter](const auto& e) { return e.filter == filter; });
  if (found == entries_.end()) return false;
  // Drops the list's reference, which may be the last one.
  entries_.erase(found);
  return true;
}

bool GraphFilterList::Contains(IBaseFilter* filter) const {
  return std::any_of(entries_.begin(), entries_.end(), [filter](const auto& e) { return e.filter == filter; });
}

ComPtr<IBaseFilter> GraphFilterList::FindByName(std::u16string_view name) const {
  for (const GraphFilterEntry& entry : entries_)
    if (entry.name == name) return entry.filter;
  return nullptr;
}

std::vector<ComPtr<IBaseFilter>> GraphFilterList::Filters() const {
  std::vector<ComPtr<IBaseFilter>> filters;
  for (const GraphFilterEntry& entry : entries_) filters.push_back(entry.filter);
  return filters;
}

// The references move out with the entries, so the filters are released when the caller's vector
// goes, not here.
std::vector<GraphFilterEntry> GraphFilterList::TakeAll() { return std::exchange(entries_, {}); }

bool GraphFilterList::IsTaken(std::u16string_view name) const {
  return std::any_of(entries_.begin(), entries_.end(), [name](const auto& e) { return e.name == name; });
}

}  // namespace ombrix::media
