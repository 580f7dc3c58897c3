// The formats the NULL camera offers on its pins: YUY2 at fixed sizes and frame rates, in a
// stable order (the index is what IAMStreamConfig::GetStreamCaps takes). Preview and capture pins
// offer every entry; the still pin one entry per size. Media types are built here and matched
// back here, so GetStreamCaps, SetFormat and connection agree on what a capability is.
// Constant data and pure functions; thread-safe.
#pragma once

#include <optional>
#include <span>

#include "media/filter_base/media_type.h"
#include "media/base/media_types.h"

namespace ombrix::media::camera {

struct VideoCapability {
  int width;
  int height;
  REFERENCE_TIME frameInterval;  // AvgTimePerFrame, 100-ns units
};

enum class CapabilityList { Streaming, Still };

// Frame intervals of the capabilities (30 and 15 frames a second).
inline constexpr REFERENCE_TIME kInterval30Fps = 333333;
inline constexpr REFERENCE_TIME kInterval15Fps = 666666;

std::span<const VideoCapability> Capabilities(CapabilityList list);

// The capability's media type (YUY2, FORMAT_VideoInfo, positive biHeight) into *out.
HRESULT MediaTypeOf(const VideoCapability& capability, MediaType* out);
// Fills the 128-byte VIDEO_STREAM_CONFIG_CAPS of the capability.
void FillConfigCaps(const VideoCapability& capability, VIDEO_STREAM_CONFIG_CAPS* caps);

// The entry of `list` that mt describes: YUY2 video with a VIDEOINFOHEADER of a listed size
// (biHeight positive) and frame interval; an interval of 0 stands for the size's first entry.
std::optional<VideoCapability> MatchCapability(CapabilityList list, const AM_MEDIA_TYPE& mt);

// Bytes of one YUY2 frame of the capability.
inline long FrameBytes(const VideoCapability& capability) { return 2L * capability.width * capability.height; }

}  // namespace ombrix::media::camera
