/*
 * Sets a capture mode on a V4L2 device and reports the format and frame interval that came of it.
 * NegotiateFormat checks the request before it touches the device, then sets the format and after
 * that the interval. A format failure ends the negotiation, while a refused interval falls back to
 * the requested one. Results gather in a local value, so the caller's struct changes only on
 * success.
 */
#include "media/filters/camera/v4l2/format_negotiation.h"

#include <algorithm>

#include "media/base/result_codes.h"
#include "media/filters/camera/v4l2/device_errors.h"
#include "media/filters/color_converter/picture_format.h"

namespace ombrix::media::v4l2 {
namespace {

// Checks both the request and the driver's answer. The width must be even because two YUYV pixels
// share one chroma pair; the height may be odd.
bool IsFrameSize(long width, long height) {
  return width > 0 && height > 0 && width % 2 == 0 && width <= kMaxPictureDimension && height <= kMaxPictureDimension;
}

HRESULT SetFormat(const DeviceHandle& device, const CameraMode& request, NegotiatedFormat* out) {
  v4l2_format format{};
  format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  format.fmt.pix.width = static_cast<__u32>(request.width);
  format.fmt.pix.height = static_cast<__u32>(request.height);
  format.fmt.pix.pixelformat = request.pixelFormat;
  format.fmt.pix.field = V4L2_FIELD_NONE;
  if (const int error = device.Ioctl(VIDIOC_S_FMT, &format); error != 0) return ResultOfErrno(error);

  // The ioctl writes the driver's choice back into the same struct, so from here on the values are
  // what was set. A rejection at this point leaves the device in the format the driver chose.
  const v4l2_pix_format& set = format.fmt.pix;
  if (set.pixelformat != request.pixelFormat || !IsFrameSize(set.width, set.height)) return VFW_E_INVALIDMEDIATYPE;
  out->pixelFormat = set.pixelformat;
  out->width = static_cast<int>(set.width);
  out->height = static_cast<int>(set.height);
  out->sizeImage = set.sizeimage;
  if (set.pixelformat == V4L2_PIX_FMT_YUYV) {
    // A driver may leave bytesperline 0 for packed rows, or pad them.
    out->bytesPerLine = std::max<__u32>(set.bytesperline, 2 * set.width);
    // Raises a reported size that is too small for the rows: 640x480 with a bytesperline of 0
    // gives 1280 bytes per row and at least 614400 in total.
    out->sizeImage = std::max<__u32>(out->sizeImage, out->bytesPerLine * set.height);
  }
  return S_OK;
}

void SetInterval(const DeviceHandle& device, const CameraMode& request, NegotiatedFormat* out) {
  out->interval = request.interval;
  out->intervalFromDriver = false;
  v4l2_streamparm parm{};
  parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  parm.parm.capture.timeperframe = request.interval;
  // Success alone is not enough: without V4L2_CAP_TIMEPERFRAME the driver does not support setting
  // the interval, so the request stands.
  if (device.Ioctl(VIDIOC_S_PARM, &parm) == 0 && (parm.parm.capture.capability & V4L2_CAP_TIMEPERFRAME)) {
    const v4l2_fract& set = parm.parm.capture.timeperframe;
    // A zero in either part is no usable interval, so such an answer is ignored too.
    if (set.numerator != 0 && set.denominator != 0) {
      out->interval = set;
      out->intervalFromDriver = true;
    }
  }
  out->frameInterval = FrameIntervalOf(out->interval);
}

}  // namespace

HRESULT NegotiateFormat(const DeviceHandle& device, const CameraMode& request, NegotiatedFormat* out) {
  if (!out) return E_POINTER;
  if (!IsSupportedPixelFormat(request.pixelFormat) || !IsFrameSize(request.width, request.height))
    return E_INVALIDARG;
  NegotiatedFormat negotiated;
  if (const HRESULT hr = SetFormat(device, request, &negotiated); FAILED(hr)) return hr;
  // Runs after SetFormat because the intervals a V4L2 device offers depend on its pixel format and
  // size.
  SetInterval(device, request, &negotiated);
  *out = negotiated;
  return S_OK;
}

}  // namespace ombrix::media::v4l2
