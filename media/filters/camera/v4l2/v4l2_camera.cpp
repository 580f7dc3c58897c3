/*
 * Opens a node and builds a camera around it only when inspection finds one; modes, controls and
 * stream then all use that one handle.
 */
#include "media/filters/camera/v4l2/v4l2_camera.h"

#include "media/base/result_codes.h"

namespace ombrix::media::v4l2 {

std::unique_ptr<V4l2Camera> V4l2Camera::Open(DeviceIo& io, const std::string& path, NodeReport* report) {
  DeviceHandle handle;
  NodeReport node = OpenNode(io, path, &handle);
  // Copied before the null return, so a refused node is explained too, and before node is moved
  // from below.
  if (report) *report = node;
  if (!node.IsCamera()) return nullptr;
  return std::unique_ptr<V4l2Camera>(new V4l2Camera(std::move(handle), std::move(node)));
}

std::unique_ptr<V4l2Camera> V4l2Camera::Open(const std::string& path, NodeReport* report) {
  return Open(CameraDeviceIo(), path, report);
}

// Members are initialised in declaration order, so handle_ is ready when the modes are read
// through it.
V4l2Camera::V4l2Camera(DeviceHandle handle, NodeReport node)
    : handle_(std::move(handle)),
      node_(std::move(node)),
      modes_(EnumerateModes(handle_)),
      controls_(handle_),
      stream_(handle_) {}

V4l2Camera::~V4l2Camera() { stream_.Stop(); }

HRESULT V4l2Camera::Negotiate(const CameraMode& mode, NegotiatedFormat* out) {
  if (stream_.IsStreaming()) return VFW_E_NOT_STOPPED;
  return NegotiateFormat(handle_, mode, out);
}

}  // namespace ombrix::media::v4l2
