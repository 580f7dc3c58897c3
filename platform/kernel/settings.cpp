/*
 * Turns environment variables into typed settings. Each getter hands its raw value to a Read*
 * parser, which reports a bad value as text in the returned Setting; Apply then prints that text
 * through WarnOnce and passes the value on. Parsed values are not cached, so a changed variable
 * takes effect at the next call.
 */
#include "platform/kernel/settings.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string_view>

namespace ombrix::settings {
namespace {

bool IsUnset(const char* raw) { return raw == nullptr || *raw == '\0'; }

std::string Warning(const char* variable, const char* raw, const char* expected, const char* fallback) {
  return std::string("ombrix: ") + variable + "=" + raw + " is not " + expected + "; using " + fallback;
}

// Prints each distinct warning once per process, since settings are read on every call.
void WarnOnce(const std::string& warning) {
  // An empty string is how the parsers say that the value was fine.
  if (warning.empty()) return;
  static std::mutex mutex;
  static std::set<std::string> printed;
  std::lock_guard lock(mutex);
  // The text contains the raw value, so a second, different bad value is still reported.
  if (!printed.insert(warning).second) return;
  std::fprintf(stderr, "%s\n", warning.c_str());
}

template <typename T>
T Apply(const Setting<T>& setting) {
  WarnOnce(setting.warning);
  return setting.value;
}

struct DisplayName {
  std::string_view name;
  DisplayMode mode;
};
constexpr DisplayName kDisplayNames[] = {
    {"auto", DisplayMode::Auto}, {"x11", DisplayMode::X11}, {"headless", DisplayMode::Headless}};

}  // namespace

Setting<CameraSources> ReadCameras(const char* raw) {
  const CameraSources fallback;
  if (IsUnset(raw)) return {fallback, {}};
  std::string_view text(raw);
  if (text == "none") return {CameraSources{0, false}, {}};
  // Counting starts from zero, not from the default, or a plain "null" would yield two drivers.
  CameraSources sources{0, false};
  while (true) {
    size_t comma = text.find(',');
    // Without a comma the count is npos and the item is all the remaining text. "null,v4l2,null"
    // gives nullDrivers = 2 and v4l2 = true; "null," ends in an empty item, which is refused
    // below.
    std::string_view item = text.substr(0, comma);
    if (item == "null") {
      ++sources.nullDrivers;
    } else if (item == "v4l2") {
      sources.v4l2 = true;
    } else {
      // One bad item discards the whole list, including the items already counted.
      return {fallback, Warning("OMBRIX_CAMERAS", raw, "a comma list of null and v4l2, or none", "null")};
    }
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return {sources, {}};
}

Setting<DWORD> ReadTrust(const char* raw) {
  if (IsUnset(raw)) return {2, {}};
  std::string_view text(raw);
  // Only these exact strings match, so "01" or " 1" falls back to 2 with a warning.
  if (text == "0" || text == "1" || text == "2") return {static_cast<DWORD>(text[0] - '0'), {}};
  return {2, Warning("OMBRIX_TRUST", raw, "0, 1 or 2", "2")};
}

Setting<DisplayMode> ReadDisplay(const char* raw) {
  if (IsUnset(raw)) return {DisplayMode::Auto, {}};
  for (const DisplayName& entry : kDisplayNames)
    if (entry.name == raw) return {entry.mode, {}};
  return {DisplayMode::Auto, Warning("OMBRIX_DISPLAY", raw, "auto, x11 or headless", "auto")};
}

Setting<std::filesystem::path> ReadDeviceRoot(const char* raw) {
  if (IsUnset(raw)) return {ExecutableDirectory() / "device", {}};
  return {std::filesystem::path(raw), {}};
}

CameraSources Cameras() { return Apply(ReadCameras(std::getenv("OMBRIX_CAMERAS"))); }
DWORD Trust() { return Apply(ReadTrust(std::getenv("OMBRIX_TRUST"))); }
DisplayMode Display() { return Apply(ReadDisplay(std::getenv("OMBRIX_DISPLAY"))); }
std::filesystem::path DeviceRoot() { return Apply(ReadDeviceRoot(std::getenv("OMBRIX_DEVICE_ROOT"))); }

std::filesystem::path ExecutableDirectory() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  // Both calls use the error_code overloads, so failure does not throw; if the current directory
  // cannot be read either, the path is empty.
  if (error) return std::filesystem::current_path(error);
  return exe.parent_path();
}

}  // namespace ombrix::settings
