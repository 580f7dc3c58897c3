// The JPEG quality of each of the still image sink's three levels (0 low, 1 medium, 2 high), read
// from the registry at each still under
// HKEY_LOCAL_MACHINE\SOFTWARE\Platform\Media\ImageSink\Quality\<level>\jpg\Quality, value "Value"
// (4 bytes, little-endian). The keys are written by a fully trusted application only, so a
// missing or malformed value means kFallbackJpegQuality. Any thread.
#pragma once

#include "platform/win/types.h"

namespace ombrix::media::still {

constexpr DWORD kJpegQualityLevels = 3;
constexpr DWORD kDefaultJpegQualityLevel = 2;
constexpr int kFallbackJpegQuality = 90;

// The level's quality, kept within 1-100; kFallbackJpegQuality for a level above 2.
int ReadJpegQuality(DWORD level);

}  // namespace ombrix::media::still
