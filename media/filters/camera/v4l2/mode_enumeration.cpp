/*
 * Flattens the driver's nested listings into one list of modes. EnumerateModes walks the formats;
 * for a supported one, AddModes takes the sizes from SizesOf and the intervals of each size from
 * IntervalsOf, and appends one mode per new combination. Other formats go to a second list with
 * the driver's description. Each listing is read by rising index until an ioctl fails, which is
 * how V4L2 marks the end, so an error part-way leaves a shorter list and is not reported. FindMode
 * searches a finished list without touching the device.
 */
#include "media/filters/camera/v4l2/mode_enumeration.h"

#include <algorithm>

#include "media/filters/camera/v4l2/kernel_text.h"
#include "media/filters/camera/v4l2/range_choices.h"
#include "media/filters/color_converter/picture_format.h"

namespace ombrix::media::v4l2 {
namespace {

// Bounds on each list, so a driver that never ends one cannot hang the enumeration.
constexpr __u32 kMaxFormats = 64;
constexpr __u32 kMaxSizes = 256;
constexpr __u32 kMaxIntervals = 64;
constexpr v4l2_fract kNominalInterval{1, 30};

// Only the width must be even, since YUY2 pairs pixels along a row: 640x481 passes, 641x480 does
// not.
bool IsUsableSize(__u32 width, __u32 height) {
  const auto limit = static_cast<__u32>(kMaxPictureDimension);
  return width > 0 && height > 0 && width % 2 == 0 && width <= limit && height <= limit;
}

std::vector<FrameSize> SizesOf(const DeviceHandle& device, __u32 pixelFormat) {
  std::vector<FrameSize> sizes;
  for (__u32 index = 0; index < kMaxSizes; ++index) {
    v4l2_frmsizeenum size{};
    size.index = index;
    size.pixel_format = pixelFormat;
    if (device.Ioctl(VIDIOC_ENUM_FRAMESIZES, &size) != 0) break;
    if (size.type != V4L2_FRMSIZE_TYPE_DISCRETE) {
      // A range is reported once, at index 0.
      if (index == 0) return SizesOfRange(size.stepwise, size.type == V4L2_FRMSIZE_TYPE_CONTINUOUS);
      // A range after discrete entries ends the listing; the discrete sizes read so far are kept.
      break;
    }
    if (IsUsableSize(size.discrete.width, size.discrete.height))
      sizes.push_back({static_cast<int>(size.discrete.width), static_cast<int>(size.discrete.height)});
  }
  return sizes;
}

// The result is never empty, so each size handed to it yields at least one interval to build a
// mode from.
std::vector<v4l2_fract> IntervalsOf(const DeviceHandle& device, __u32 pixelFormat, const FrameSize& frameSize) {
  std::vector<v4l2_fract> intervals;
  for (__u32 index = 0; index < kMaxIntervals; ++index) {
    v4l2_frmivalenum interval{};
    interval.index = index;
    interval.pixel_format = pixelFormat;
    interval.width = static_cast<__u32>(frameSize.width);
    interval.height = static_cast<__u32>(frameSize.height);
    if (device.Ioctl(VIDIOC_ENUM_FRAMEINTERVALS, &interval) != 0) break;
    if (interval.type != V4L2_FRMIVAL_TYPE_DISCRETE) {
      if (index == 0) intervals = IntervalsOfRange(interval.stepwise, interval.type == V4L2_FRMIVAL_TYPE_CONTINUOUS);
      break;
    }
    if (interval.discrete.numerator != 0 && interval.discrete.denominator != 0) intervals.push_back(interval.discrete);
  }
  // Reached when the driver refuses index 0, lists only fractions with a zero part, or reports a
  // range that yields no choices.
  if (intervals.empty()) intervals.push_back(kNominalInterval);
  return intervals;
}

// The largest compressed frame the driver would send at that size, or 0 when it does not say
// (TRY_FMT refused, or answered for another format or size).
__u32 CompressedImageSize(const DeviceHandle& device, __u32 pixelFormat, const FrameSize& frameSize) {
  v4l2_format format{};
  format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  format.fmt.pix.width = static_cast<__u32>(frameSize.width);
  format.fmt.pix.height = static_cast<__u32>(frameSize.height);
  format.fmt.pix.pixelformat = pixelFormat;
  format.fmt.pix.field = V4L2_FIELD_NONE;
  // TRY_FMT checks a format without making it the current one, so asking about many sizes leaves
  // the device's setting alone.
  if (device.Ioctl(VIDIOC_TRY_FMT, &format) != 0) return 0;
  const v4l2_pix_format& tried = format.fmt.pix;
  // A driver may adjust the request instead of refusing it. If 1280x720 is answered with 640x480,
  // sizeimage describes the smaller picture and would be too low for the size asked about, so it
  // is not used.
  const bool same = tried.pixelformat == pixelFormat && static_cast<int>(tried.width) == frameSize.width &&
                    static_cast<int>(tried.height) == frameSize.height;
  return same ? tried.sizeimage : 0;
}

void AddModes(const DeviceHandle& device, __u32 pixelFormat, std::vector<CameraMode>& modes) {
  for (const FrameSize& size : SizesOf(device, pixelFormat)) {
    // Asked once per size, outside the interval loop, because the request carries no interval.
    const __u32 sizeImage = pixelFormat == V4L2_PIX_FMT_MJPEG ? CompressedImageSize(device, pixelFormat, size) : 0;
    for (const v4l2_fract& interval : IntervalsOf(device, pixelFormat, size)) {
      CameraMode mode = MakeMode(pixelFormat, size.width, size.height, interval);
      // A 0 leaves the value MakeMode chose.
      if (sizeImage != 0) mode.sizeImage = sizeImage;
      // A linear search instead of a sorted set keeps the camera's order; of equal modes the first
      // stays.
      if (std::find(modes.begin(), modes.end(), mode) == modes.end()) modes.push_back(std::move(mode));
    }
  }
}

}  // namespace

std::string UnsupportedFormat::Describe() const {
  return FourCcText(pixelFormat) + " (" + description + "): unsupported";
}

CameraModes EnumerateModes(const DeviceHandle& device) {
  CameraModes result;
  std::vector<__u32> seen;
  for (__u32 index = 0; index < kMaxFormats; ++index) {
    v4l2_fmtdesc format{};
    format.index = index;
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (device.Ioctl(VIDIOC_ENUM_FMT, &format) != 0) break;
    // A format listed twice is handled once, with its first description, and its sizes are not
    // queried again.
    if (std::find(seen.begin(), seen.end(), format.pixelformat) != seen.end()) continue;
    seen.push_back(format.pixelformat);
    if (IsSupportedPixelFormat(format.pixelformat))
      AddModes(device, format.pixelformat, result.modes);
    else
      result.unsupported.push_back({format.pixelformat, FieldText(format.description)});
  }
  return result;
}

// The result points into the caller's modes, so it is valid only as long as their storage.
// Intervals are compared exactly: 333,333 does not match 333,334.
const CameraMode* FindMode(std::span<const CameraMode> modes, std::uint32_t pixelFormat, int width, int height,
                           REFERENCE_TIME frameInterval) {
  for (const CameraMode& mode : modes) {
    if (mode.pixelFormat != pixelFormat || mode.width != width || mode.height != height) continue;
    if (frameInterval == 0 || mode.frameInterval == frameInterval) return &mode;
  }
  return nullptr;
}

}  // namespace ombrix::media::v4l2
