// Results of StartVideoCapture beyond the platform's: the capture started, but the buffering
// statistics report a failure since the graph was last stopped. Plain data.
#pragma once

#include "platform/win/types.h"

// The buffering filter dropped video or audio frames.
constexpr HRESULT CAPTURE_E_FRAMES_DROPPED = static_cast<HRESULT>(0x80000201);
// The file writer reported a write error.
constexpr HRESULT CAPTURE_E_FILE_WRITE = static_cast<HRESULT>(0x80000202);
// The buffering filter could not deliver downstream.
constexpr HRESULT CAPTURE_E_DOWNSTREAM = static_cast<HRESULT>(0x80000205);
