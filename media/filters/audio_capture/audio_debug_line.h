// One debug line of the audio capture filter (OutputDebugStringW): "AudioCapture: <text>\r\n".
// Any thread.
#pragma once

#include <string>

#include "platform/kernel/debug_output.h"
#include "platform/win/wstring.h"

namespace ombrix::media::audio {

inline void AudioDebugLine(const std::string& text) {
  OutputDebugStringW(Utf8ToWide("AudioCapture: " + text + "\r\n").c_str());
}

}  // namespace ombrix::media::audio
