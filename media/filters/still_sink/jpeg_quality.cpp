/*
 * Looks up one level's JPEG quality in the registry, opening the key afresh on each call so that a
 * changed value applies from the next read.
 */
#include "media/filters/still_sink/jpeg_quality.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/registry/registry.h"
#include "platform/registry/scoped_registry_key.h"

namespace ombrix::media::still {
namespace {

std::u16string QualityKeyPath(DWORD level) {
  std::u16string path = u"SOFTWARE\\Platform\\Media\\ImageSink\\Quality\\";
  // Makes a single digit, which holds because ReadJpegQuality turns away levels above 2 first.
  path += static_cast<char16_t>(u'0' + level);
  path += u"\\jpg\\Quality";
  return path;
}

}  // namespace

int ReadJpegQuality(DWORD level) {
  if (level >= kJpegQualityLevels) return kFallbackJpegQuality;
  ScopedRegistryKey key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, QualityKeyPath(level).c_str(), 0, KEY_QUERY_VALUE, key.Put()) != ERROR_SUCCESS)
    return kFallbackJpegQuality;
  BYTE data[4];
  DWORD type = REG_NONE;
  DWORD size = sizeof(data);
  if (RegQueryValueExW(key.Get(), u"Value", nullptr, &type, data, &size) != ERROR_SUCCESS || size != sizeof(data) ||
      (type != REG_BINARY && type != REG_DWORD))
    return kFallbackJpegQuality;
  // Bytes 5A 00 00 00 give 90. With the top bit of data[3] set the result is negative, and the
  // clamp makes it 1.
  const LONG quality = static_cast<LONG>(static_cast<DWORD>(data[0]) | static_cast<DWORD>(data[1]) << 8 |
                                         static_cast<DWORD>(data[2]) << 16 | static_cast<DWORD>(data[3]) << 24);
  return std::clamp<LONG>(quality, 1, 100);
}

}  // namespace ombrix::media::still
