// The file-name patterns of stills and videos: their buffer size and their defaults. A "%d" in a
// pattern takes the file number. The framework and the shell each keep a copy, and both start
// from these defaults. Plain data.
#pragma once

#include <cstddef>

#include "platform/win/types.h"

constexpr size_t FILE_PATTERN_CHARS = MAX_PATH;  // terminator included

inline constexpr WCHAR DEFAULT_STILL_FILE_PATTERN[] = u"test%d.jpg";
inline constexpr WCHAR DEFAULT_VIDEO_FILE_PATTERN[] = u"test%d.asf";
