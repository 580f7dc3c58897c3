/*
 * Opens a node, asks for its capabilities and sorts the outcome into a NodeKind. OpenNode does the
 * work; InspectNode and InspectNodes go through it and keep no handle. The report is filled in as
 * far as the inspection got, and Reason and Describe build their text from the report alone, so
 * they work after the node is closed.
 */
#include "media/filters/camera/v4l2/node_inspection.h"

#include <linux/videodev2.h>


#include "media/filters/camera/v4l2/device_errors.h"
#include "media/filters/camera/v4l2/kernel_text.h"
#include "platform/kernel/system_error.h"
#include "platform/kernel/video_node_source.h"

namespace ombrix::media::v4l2 {
namespace {

// capabilities covers the whole device, device_caps just this node. A camera's metadata node can
// show video capture in the first but not in the second, so reading the first there would take it
// for a camera.
std::uint32_t NodeCapabilities(const v4l2_capability& caps) {
  return (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
}

NodeKind KindOf(std::uint32_t deviceCaps) {
  const bool capture = deviceCaps & V4L2_CAP_VIDEO_CAPTURE;
  const bool streaming = deviceCaps & V4L2_CAP_STREAMING;
  return capture && streaming ? NodeKind::Camera : NodeKind::NotCapture;
}

// Called for nodes KindOf turned down, so one that has the capture flag must lack streaming; that
// is why this flag is tested first.
std::string NotCaptureReason(std::uint32_t deviceCaps) {
  if (deviceCaps & V4L2_CAP_VIDEO_CAPTURE) return "no streaming I/O";
  if (deviceCaps & V4L2_CAP_META_CAPTURE) return "metadata only";
  if (deviceCaps & V4L2_CAP_VIDEO_CAPTURE_MPLANE) return "multi-planar capture only (not supported)";
  return "not a video capture node";
}

}  // namespace

std::string NodeReport::Reason() const {
  switch (kind) {
    case NodeKind::Camera:
      return {};
    case NodeKind::NotCapture:
      return NotCaptureReason(deviceCaps);
    case NodeKind::OpenFailed:
      return kernel::OpenErrorText(error);
    case NodeKind::NotV4l2:
      return "not a V4L2 device (" + kernel::ErrnoText(error) + ")";
  }
  // Reached only if kind holds a value outside the enum.
  return {};
}

std::string NodeReport::Describe() const { return path + ": " + (IsCamera() ? card : Reason()); }

NodeReport OpenNode(DeviceIo& io, const std::string& path, DeviceHandle* handle) {
  NodeReport report;
  // Set first, so that the early returns below still give a report Describe can name.
  report.path = path;
  *handle = {};
  DeviceHandle node = DeviceHandle::Open(io, path, &report.error);
  if (!node.IsOpen()) {
    report.kind = NodeKind::OpenFailed;
    return report;
  }
  v4l2_capability caps{};
  report.error = node.Ioctl(VIDIOC_QUERYCAP, &caps);
  if (report.error != 0) {
    report.kind = NodeKind::NotV4l2;
    return report;
  }
  report.card = FieldText(caps.card);
  report.driver = FieldText(caps.driver);
  report.busInfo = FieldText(caps.bus_info);
  report.deviceCaps = NodeCapabilities(caps);
  report.kind = KindOf(report.deviceCaps);
  // For any other node the handle stays in the local variable and ends with this call.
  if (report.IsCamera()) *handle = std::move(node);
  return report;
}

NodeReport InspectNode(DeviceIo& io, const std::string& path) {
  DeviceHandle handle;
  return OpenNode(io, path, &handle);
}

std::vector<NodeReport> InspectNodes(DeviceIo& io) {
  std::vector<NodeReport> reports;
  // A node that fails to open still gets its report, and the loop goes on to the next.
  for (const std::string& path : io.ListVideoNodes()) reports.push_back(InspectNode(io, path));
  return reports;
}

}  // namespace ombrix::media::v4l2
