// What a media event's parameters own, by event code, and how it is given back.
//
// EC_STREAM_CONTROL_STARTED and EC_STREAM_CONTROL_STOPPED hold a reference on the pin in param1;
// EC_CAP_FILE_COMPLETED holds a wide file name on the task allocator (CoTaskMemAlloc) in param2,
// or null. Every other code owns nothing. Any thread; no state.
#pragma once

#include "platform/win/types.h"

namespace ombrix::media {

// Releases what the parameters of an event with this code own; nothing for other codes.
void ReleaseEventParams(LONG code, LONG_PTR param1, LONG_PTR param2);

}  // namespace ombrix::media
