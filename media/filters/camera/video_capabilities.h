// The formats a camera's pins offer: YUY2 or MJPG at a size and frame rate each, in a stable order
// (the index is what IAMStreamConfig::GetStreamCaps takes). The NULL camera's are fixed here (all
// YUY2): preview and capture pins offer every entry, the still pin one entry per size; a V4L2
// camera's come from its modes (v4l2_capabilities.h). Media types are built here and matched back here, so
// GetStreamCaps, SetFormat and connection agree on what a capability is.
// Constant data and pure functions; thread-safe.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "media/base/media_types.h"
#include "media/filter_base/media_type.h"

namespace ombrix::media::camera {

enum class FrameCoding {
  Yuy2,  // packed 4:2:2, width * height * 2 bytes a frame
  Mjpg,  // one JPEG a frame, of a length that varies up to maxFrameBytes
};

struct VideoCapability {
  int width;
  int height;
  REFERENCE_TIME frameInterval;  // AvgTimePerFrame, 100-ns units
  FrameCoding coding = FrameCoding::Yuy2;
  long maxFrameBytes = 0;  // MJPG: the largest frame (biSizeImage); unused for YUY2

  friend bool operator==(const VideoCapability&, const VideoCapability&) = default;
};

enum class CapabilityList { Streaming, Still };

// Frame intervals of the capabilities (30 and 15 frames a second).
inline constexpr REFERENCE_TIME kInterval30Fps = 333333;
inline constexpr REFERENCE_TIME kInterval15Fps = 666666;

std::span<const VideoCapability> Capabilities(CapabilityList list);

// The capability's media type into *out: FORMAT_VideoInfo, positive biHeight; YUY2 of fixed-size
// samples, or MJPG (biCompression 'MJPG') whose samples vary up to biSizeImage.
HRESULT MediaTypeOf(const VideoCapability& capability, MediaType* out);
// Fills the 128-byte VIDEO_STREAM_CONFIG_CAPS of the capability.
void FillConfigCaps(const VideoCapability& capability, VIDEO_STREAM_CONFIG_CAPS* caps);

// The entry of `list` that mt describes: YUY2 or MJPG video with a VIDEOINFOHEADER of a listed
// coding and size (biHeight positive) and frame interval; an interval of 0 stands for the first
// entry of that coding and size.
std::optional<VideoCapability> MatchCapability(CapabilityList list, const AM_MEDIA_TYPE& mt);
// The same over any list of capabilities.
std::optional<VideoCapability> MatchCapability(std::span<const VideoCapability> list, const AM_MEDIA_TYPE& mt);

// What mt describes, listed or not: YUY2 or MJPG video with a VIDEOINFOHEADER (its biSizeImage the
// largest MJPG frame); empty for anything else.
std::optional<VideoCapability> CapabilityDescribedBy(const AM_MEDIA_TYPE& mt);

// The frame intervals of the capabilities of that size, shortest (fastest) first, each once.
std::vector<REFERENCE_TIME> IntervalsOfSize(std::span<const VideoCapability> list, int width, int height);

// Bytes of one YUY2 frame of the capability's size.
inline long FrameBytes(const VideoCapability& capability) { return 2L * capability.width * capability.height; }
// The most bytes one frame of the capability takes: a YUY2 frame, or the largest JPEG.
inline long MostFrameBytes(const VideoCapability& capability) {
  return capability.coding == FrameCoding::Mjpg ? capability.maxFrameBytes : FrameBytes(capability);
}

}  // namespace ombrix::media::camera
