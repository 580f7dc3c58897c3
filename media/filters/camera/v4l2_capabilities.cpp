/*
 * Translates between the driver's camera modes and the capabilities that pins offer, in both
 * directions. CapabilitiesOfModes passes each mode through CapabilityOfMode to fill the streaming
 * and still lists, and keeps the modes beside them so that ModeStreaming can later search the
 * modes those lists came from. CapabilityOfNegotiated does the same for a format the driver has
 * set, filling gaps from the request.
 */
#include "media/filters/camera/v4l2_capabilities.h"

#include <algorithm>
#include <utility>

#include "media/filters/camera/v4l2/mode_enumeration.h"

namespace ombrix::media::camera {
namespace {

// Anything that is not MJPEG comes out as Yuy2, so callers are relied on to pass only the two
// formats.
FrameCoding CodingOf(std::uint32_t pixelFormat) {
  return pixelFormat == V4L2_PIX_FMT_MJPEG ? FrameCoding::Mjpg : FrameCoding::Yuy2;
}

std::uint32_t PixelFormatOf(FrameCoding coding) {
  return coding == FrameCoding::Mjpg ? V4L2_PIX_FMT_MJPEG : V4L2_PIX_FMT_YUYV;
}

bool SameStill(const VideoCapability& a, const VideoCapability& b) {
  return a.coding == b.coding && a.width == b.width && a.height == b.height;
}

long MaxFrameBytesOf(FrameCoding coding, std::uint32_t sizeImage) {
  return coding == FrameCoding::Mjpg ? static_cast<long>(sizeImage) : 0;
}

}  // namespace

VideoCapability CapabilityOfMode(const v4l2::CameraMode& mode) {
  const FrameCoding coding = CodingOf(mode.pixelFormat);
  return {mode.width, mode.height, mode.frameInterval, coding, MaxFrameBytesOf(coding, mode.sizeImage)};
}

VideoCapability CapabilityOfNegotiated(const v4l2::NegotiatedFormat& set, const VideoCapability& asked) {
  const FrameCoding coding = CodingOf(set.pixelFormat);
  const long maxFrameBytes = MaxFrameBytesOf(coding, set.sizeImage);
  // A driver that reports no interval leaves the requested one standing: asked 333333, set 0,
  // gives 333333.
  return {set.width, set.height, set.frameInterval > 0 ? set.frameInterval : asked.frameInterval, coding,
          maxFrameBytes > 0 ? maxFrameBytes : asked.maxFrameBytes};
}

V4l2Capabilities CapabilitiesOfModes(std::vector<v4l2::CameraMode> modes) {
  V4l2Capabilities capabilities;
  for (const v4l2::CameraMode& mode : modes) {
    const VideoCapability capability = CapabilityOfMode(mode);
    capabilities.streaming.push_back(capability);
    const auto& still = capabilities.still;
    // The interval is left out of the comparison, so 640x480 at 30 and then 15 frames a second
    // makes one still entry, with the 30 fps interval.
    if (std::none_of(still.begin(), still.end(), [&](const VideoCapability& c) { return SameStill(c, capability); }))
      capabilities.still.push_back(capability);
  }
  // Moved only now, because the loop above reads the vector.
  capabilities.modes = std::move(modes);
  return capabilities;
}

const v4l2::CameraMode* ModeStreaming(const V4l2Capabilities& capabilities, const VideoCapability& format) {
  const std::uint32_t pixelFormat = PixelFormatOf(format.coding);
  if (const v4l2::CameraMode* exact =
          v4l2::FindMode(capabilities.modes, pixelFormat, format.width, format.height, format.frameInterval))
    return exact;
  return v4l2::FindMode(capabilities.modes, pixelFormat, format.width, format.height, 0);
}

}  // namespace ombrix::media::camera
