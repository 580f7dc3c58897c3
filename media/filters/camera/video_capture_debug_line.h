// One debug line of the video capture filter (OutputDebugStringW): "VideoCapture: <text>\r\n",
// for what a user must be told about a real camera (a node that cannot be used, a camera pulled
// out). Any thread.
#pragma once

#include <string>

#include "platform/kernel/debug_output.h"
#include "platform/win/wstring.h"

namespace ombrix::media::camera {

inline void VideoCaptureDebugLine(const std::string& text) {
  OutputDebugStringW(Utf8ToWide("VideoCapture: " + text + "\r\n").c_str());
}

}  // namespace ombrix::media::camera
