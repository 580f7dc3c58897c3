// The formats a camera's pins offer: YUY2 at a size and frame rate each, in a stable order (the
// index is what IAMStreamConfig::GetStreamCaps takes). The NULL camera's are fixed here: preview
// and capture pins offer every entry, the still pin one entry per size; a V4L2 camera's come from
// its modes (v4l2_capabilities.h). Media types are built here and matched back here, so
// GetStreamCaps, SetFormat and connection agree on what a capability is.
// Constant data and pure functions; thread-safe.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "media/filter_base/media_type.h"
#include "media/base/media_types.h"

namespace ombrix::media::camera {

struct VideoCapability {
  int width;
  int height;
  REFERENCE_TIME frameInterval;  // AvgTimePerFrame, 100-ns units

  friend bool operator==(const VideoCapability&, const VideoCapability&) = default;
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
// The same over any list of capabilities.
std::optional<VideoCapability> MatchCapability(std::span<const VideoCapability> list, const AM_MEDIA_TYPE& mt);

// The frame intervals of the capabilities of that size, shortest (fastest) first.
std::vector<REFERENCE_TIME> IntervalsOfSize(std::span<const VideoCapability> list, int width, int height);

// Bytes of one YUY2 frame of the capability.
inline long FrameBytes(const VideoCapability& capability) { return 2L * capability.width * capability.height; }

}  // namespace ombrix::media::camera
