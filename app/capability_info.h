// CapabilityInfo: what the Capture Pin dialog reads from one capability of a stream (size, frame
// time and subtype), and the text of the capability's entry in the dialog's list.
// Main window's thread only (g_CaptureFramework).
#pragma once

#include <string>

#include "capture/media_type_helpers.h"
#include "capture/stream_type.h"
#include "media/base/media_types.h"

struct CapabilityInfo {
  DWORD nIndex;                      // the capability index asked for
  LONG lWidth;                       // biWidth
  LONG lHeight;                      // biHeight, negative for top-down pictures
  REFERENCE_TIME rtAvgTimePerFrame;  // 100-ns units
  GUID guidSubtype;
};

// Fills *info from capability index of the stream (see ReadStreamCapability). On
// failure, *info is left as it was: E_FAIL when the capability carries no video header, else the
// framework's result.
HRESULT GetCapabilityInfo(StreamType stream, CapabilityInfo* info, DWORD index);

namespace ombrix::app {

// Capability index of the stream into out (null when the framework gave none), read with a
// capability buffer of STREAM_CONFIG_CAPS_BYTES. The framework's result.
HRESULT ReadStreamCapability(StreamType stream, DWORD index, MediaTypePtr& out);

// Whole frames a second, from whole milliseconds per frame: 33.3 ms reads 30, 66.7 ms 15 and
// 16.7 ms 62. A frame time under 1 ms is counted in 100-ns units instead; none at all reads 0.
int FramesPerSecond(REFERENCE_TIME avgTimePerFrame);

// "640x480 YUY2 @ 30 fps". A subtype other than YUY2 and MJPG reads "Unknown".
std::u16string CapabilityEntryText(const CapabilityInfo& info);

}  // namespace ombrix::app
