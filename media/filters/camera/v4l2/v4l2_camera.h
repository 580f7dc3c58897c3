// V4l2Camera: one V4L2 camera as the capture filter uses it: the open node, what it is (card name,
// see NodeReport), the modes it streams in (mode_enumeration.h), negotiation, one capture stream
// and its properties. The node stays open from Open to the camera's end; the stream is stopped
// before the node closes.
//
// Lifetime: made by Open; the seam must outlive it. Threads: any; Negotiate and Start are refused
// while streaming (the driver's format cannot change under its buffers).
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "media/filters/camera/v4l2/camera_controls.h"
#include "media/filters/camera/v4l2/capture_stream.h"
#include "media/filters/camera/v4l2/device_handle.h"
#include "media/filters/camera/v4l2/device_io.h"
#include "media/filters/camera/v4l2/format_negotiation.h"
#include "media/filters/camera/v4l2/mode_enumeration.h"
#include "media/filters/camera/v4l2/node_inspection.h"

namespace ombrix::media::v4l2 {

class V4l2Camera {
 public:
  // Opens the camera at path. Null when the node is no camera or cannot be opened; *report (which
  // may be null) says what the node is and, when it is no camera, why.
  static std::unique_ptr<V4l2Camera> Open(DeviceIo& io, const std::string& path, NodeReport* report);
  // The same through the process's seam, CameraDeviceIo().
  static std::unique_ptr<V4l2Camera> Open(const std::string& path, NodeReport* report);
  ~V4l2Camera();
  V4l2Camera(const V4l2Camera&) = delete;
  V4l2Camera& operator=(const V4l2Camera&) = delete;

  const NodeReport& Node() const { return node_; }
  const std::string& Card() const { return node_.card; }
  // The modes, as read at Open, in the camera's order; each delivers frames in its own format.
  const std::vector<CameraMode>& Modes() const { return modes_.modes; }
  const std::vector<UnsupportedFormat>& UnsupportedFormats() const { return modes_.unsupported; }

  // NegotiateFormat; VFW_E_NOT_STOPPED while streaming.
  HRESULT Negotiate(const CameraMode& mode, NegotiatedFormat* out);
  // CaptureStream::Start; frames go to sink until Stop or the stream ending by itself.
  HRESULT Start(const NegotiatedFormat& format, FrameSink& sink) { return stream_.Start(format, sink); }
  void Stop() { stream_.Stop(); }
  bool IsStreaming() const { return stream_.IsStreaming(); }
  StreamCounts Counts() const { return stream_.Counts(); }

  CameraControls& Controls() { return controls_; }

 private:
  V4l2Camera(DeviceHandle handle, NodeReport node);

  const DeviceHandle handle_;  // closed last
  const NodeReport node_;
  const CameraModes modes_;
  CameraControls controls_;
  CaptureStream stream_;  // stopped first
};

}  // namespace ombrix::media::v4l2
