/*
 * Turns wide names into host paths by splitting them at either separator and appending the UTF-8
 * pieces one by one; a leading backslash sends the name through the device-root mapping first.
 */
#include "platform/kernel/host_path.h"

#include <string>
#include <vector>

#include "platform/kernel/settings.h"
#include "platform/win/wstring.h"

namespace ombrix::kernel {
namespace {

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

// The non-empty components of a name split at either separator.
std::vector<std::string> Components(std::u16string_view name) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= name.size(); ++i) {
    // The extra pass at i == size flushes the last component. Empty runs are dropped, so "\a\\b"
    // gives "a" and "b".
    if (i == name.size() || IsSeparator(name[i])) {
      if (i > start) parts.push_back(WideToUtf8(name.substr(start, i - start)));
      start = i + 1;
    }
  }
  return parts;
}

}  // namespace

std::filesystem::path HostPathFromWide(std::u16string_view name) {
  if (!name.empty() && name[0] == u'\\') return DevicePathToHost(name).value_or(std::filesystem::path());
  std::filesystem::path path = (!name.empty() && IsSeparator(name[0])) ? "/" : "";
  for (const std::string& part : Components(name)) path /= part;
  // A trailing separator names a folder; keep it so the last component stays empty.
  if (!name.empty() && IsSeparator(name.back()) && name.size() > 1) path /= "";
  return path;
}

std::optional<std::filesystem::path> DevicePathToHost(std::u16string_view name) {
  // Either separator counts here, so "/a" lands under the device root, while HostPathFromWide
  // takes it from the host's root.
  if (name.empty() || !IsSeparator(name[0])) return std::nullopt;
  std::filesystem::path path = settings::DeviceRoot();
  for (const std::string& part : Components(name)) {
    if (part == "..") return std::nullopt;
    // A component holds no separator, so it is never absolute and appending it cannot replace the
    // root.
    path /= part;
  }
  return path;
}

}  // namespace ombrix::kernel
