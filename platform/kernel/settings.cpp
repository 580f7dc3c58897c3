/*
 * Turns environment variables into typed settings in two layers: parsers that map raw text to a
 * value with an optional warning, and accessors that fetch the variable, print the warning and
 * pass the value on. Settings are not cached, so a changed environment shows at the next call. A
 * rejected value does not fail the caller, because the parser pairs the default with the warning
 * text. The only state kept is the set of warnings already printed.
 */
#include "platform/kernel/settings.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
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
  // An accepted or unset value carries no warning, so the usual path returns before taking the
  // lock.
  if (warning.empty()) return;
  static std::mutex mutex;
  static std::set<std::string> printed;
  std::lock_guard lock(mutex);
  // The whole line is the key: repeated reads of OMBRIX_TRUST=7 stay quiet after the first, while
  // a change to 8 prints again.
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

// A device path is absolute; one with blanks or control characters is a slip, not a node.
bool IsDevicePath(std::string_view item) {
  if (item.size() < 2 || item.front() != '/') return false;
  // The cast matters because isspace and iscntrl are undefined for negative values, which a
  // non-ASCII byte gives where char is signed.
  return std::none_of(item.begin(), item.end(), [](char c) {
    return std::isspace(static_cast<unsigned char>(c)) || std::iscntrl(static_cast<unsigned char>(c));
  });
}

std::optional<CameraSource> ReadCameraSource(std::string_view item) {
  if (item == "v4l2") return CameraSource{CameraSource::Kind::V4l2, {}};
  if (item == "null") return CameraSource{CameraSource::Kind::Null, {}};
  if (IsDevicePath(item)) return CameraSource{CameraSource::Kind::DevicePath, std::string(item)};
  return std::nullopt;
}

}  // namespace

Setting<CameraSources> ReadCameras(const char* raw) {
  const CameraSources fallback = {{CameraSource::Kind::V4l2, {}}, {CameraSource::Kind::Null, {}}};
  if (IsUnset(raw)) return {fallback, {}};
  std::string_view text(raw);
  // Recognised only as the entire value; in "v4l2,none" the second item is rejected like any
  // unknown word.
  if (text == "none") return {CameraSources{}, {}};
  CameraSources sources;
  while (true) {
    // Without a comma this is npos, and substr(0, npos) takes all that is left, so the last item
    // needs no special case.
    const size_t comma = text.find(',');
    const std::optional<CameraSource> source = ReadCameraSource(text.substr(0, comma));
    // One bad item discards the whole list, including sources already read. Empty items count as
    // bad: "v4l2," leaves empty text after the comma, which is read once more and refused.
    if (!source) {
      return {fallback,
              Warning("OMBRIX_CAMERAS", raw, "a comma list of v4l2, device paths and null, or none", "v4l2,null")};
    }
    sources.push_back(*source);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return {sources, {}};
}

Setting<DWORD> ReadTrust(const char* raw) {
  if (IsUnset(raw)) return {2, {}};
  std::string_view text(raw);
  // The match is exact, so "02" or "1 " gets the default and a warning.
  if (text == "0" || text == "1" || text == "2") return {static_cast<DWORD>(text[0] - '0'), {}};
  return {2, Warning("OMBRIX_TRUST", raw, "0, 1 or 2", "2")};
}

Setting<DisplayMode> ReadDisplay(const char* raw) {
  if (IsUnset(raw)) return {DisplayMode::Auto, {}};
  for (const DisplayName& entry : kDisplayNames)
    if (entry.name == raw) return {entry.mode, {}};
  return {DisplayMode::Auto, Warning("OMBRIX_DISPLAY", raw, "auto, x11 or headless", "auto")};
}

// A device name never holds blanks or control characters; one that does is a slip (a stray
// space, a pasted line end), not a device to try.
Setting<AudioInput> ReadAudio(const char* raw) {
  const AudioInput fallback;
  if (IsUnset(raw)) return {fallback, {}};
  const std::string_view text(raw);
  // Must come before the general case below, which would take "alsa" for a PCM device name instead
  // of choosing the default device.
  if (text == "alsa") return {fallback, {}};
  if (text == "tone") return {AudioInput{AudioInput::Source::Tone, {}}, {}};
  const bool malformed = std::any_of(text.begin(), text.end(), [](char c) {
    return std::isspace(static_cast<unsigned char>(c)) || std::iscntrl(static_cast<unsigned char>(c));
  });
  if (malformed) return {fallback, Warning("OMBRIX_AUDIO", raw, "alsa, tone or an ALSA device name", "alsa")};
  return {AudioInput{AudioInput::Source::Alsa, std::string(text)}, {}};
}

Setting<std::filesystem::path> ReadDeviceRoot(const char* raw) {
  if (IsUnset(raw)) return {ExecutableDirectory() / "device", {}};
  return {std::filesystem::path(raw), {}};
}

CameraSources Cameras() { return Apply(ReadCameras(std::getenv("OMBRIX_CAMERAS"))); }
DWORD Trust() { return Apply(ReadTrust(std::getenv("OMBRIX_TRUST"))); }
DisplayMode Display() { return Apply(ReadDisplay(std::getenv("OMBRIX_DISPLAY"))); }
AudioInput Audio() { return Apply(ReadAudio(std::getenv("OMBRIX_AUDIO"))); }
std::filesystem::path DeviceRoot() { return Apply(ReadDeviceRoot(std::getenv("OMBRIX_DEVICE_ROOT"))); }

std::filesystem::path ExecutableDirectory() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  // If the link cannot be read, the working directory stands in; should that fail too, the result
  // is an empty path, not an exception.
  if (error) return std::filesystem::current_path(error);
  return exe.parent_path();
}

}  // namespace ombrix::settings
