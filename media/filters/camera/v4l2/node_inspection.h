// Node inspection: whether a /dev/video* node is a camera this program can stream from, and if
// not, why. A camera is a node whose device capabilities (device_caps when the driver sets
// V4L2_CAP_DEVICE_CAPS, else capabilities) include single-planar video capture and streaming
// I/O; a UVC camera's second, metadata-only node is not one.
//
// Pure over the seam: each call opens the node and closes it again (OpenNode keeps it open for
// the camera). Thread-safe as the seam is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media/filters/camera/v4l2/device_handle.h"
#include "media/filters/camera/v4l2/device_io.h"

namespace ombrix::media::v4l2 {

enum class NodeKind {
  Camera,      // video capture with streaming: usable
  NotCapture,  // opened and answered, but no (single-planar) video capture or no streaming
  OpenFailed,  // open failed; error says why
  NotV4l2,     // opened, but VIDIOC_QUERYCAP failed; error says why
};

struct NodeReport {
  std::string path;
  NodeKind kind = NodeKind::OpenFailed;
  int error = 0;             // the errno of a failed open or QUERYCAP, else 0
  std::string card;          // the model name, e.g. "USB Camera: USB Camera"
  std::string driver;        // e.g. "uvcvideo"
  std::string busInfo;       // e.g. "usb-0000:00:14.0-1"
  std::uint32_t deviceCaps = 0;  // the capabilities that apply to this node

  bool IsCamera() const { return kind == NodeKind::Camera; }
  // Empty for a camera; otherwise a short reason ("permission denied (is the user in the video
  // group?)", "metadata only").
  std::string Reason() const;
  // "path: reason" for a node that is no usable camera, "path: card" for a camera: one line of
  // discovery's output.
  std::string Describe() const;
};

// Inspects the node at path.
NodeReport InspectNode(DeviceIo& io, const std::string& path);

// Inspects every node the seam lists, in its order.
std::vector<NodeReport> InspectNodes(DeviceIo& io);

// Opens path and inspects it; *handle keeps the node open when it is a camera (it is empty
// otherwise).
NodeReport OpenNode(DeviceIo& io, const std::string& path, DeviceHandle* handle);

}  // namespace ombrix::media::v4l2
