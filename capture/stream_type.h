// StreamType: selects one pin of the capture graph for the format operations. Values above
// STREAM_AUDIO are invalid and rejected by every operation. Plain data.
#pragma once

#include "platform/win/types.h"

using StreamType = DWORD;

constexpr StreamType STREAM_PREVIEW = 0;
constexpr StreamType STREAM_STILL = 1;
constexpr StreamType STREAM_CAPTURE = 2;
constexpr StreamType STREAM_AUDIO = 3;
constexpr StreamType STREAM_TYPE_COUNT = 4;
