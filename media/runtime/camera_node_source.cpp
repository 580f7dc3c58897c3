// Installs the V4L2 view of the video nodes as the device manager's node source when a program
// linking the media runtime starts: whether a node is a capture camera takes VIDIOC_QUERYCAP
// (node inspection), through the camera seam, so the fake cameras of OMBRIX_V4L2_FAKE are
// discovered, announced and plugged in and out as real ones are.
#include <string>
#include <string_view>
#include <vector>

#include "media/filters/camera/v4l2/device_io.h"
#include "media/filters/camera/v4l2/node_inspection.h"
#include "platform/kernel/video_node_source.h"

namespace ombrix::media {
namespace {

// A UVC card names the model twice, the second time cut to fit ("Integrated Camera: Integrated
// C"); the model once is what a user recognises.
std::string ModelName(const std::string& card) {
  const size_t separator = card.find(": ");
  if (separator == std::string::npos) return card;
  const std::string_view model = std::string_view(card).substr(0, separator);
  const std::string_view again = std::string_view(card).substr(separator + 2);
  return !again.empty() && model.starts_with(again) ? std::string(model) : card;
}

kernel::VideoNode DescribeNode(const v4l2::NodeReport& report) {
  kernel::VideoNode node;
  node.path = report.path;
  node.camera = report.IsCamera();
  node.openError = report.kind == v4l2::NodeKind::OpenFailed ? report.error : 0;
  node.description = report.IsCamera() ? ModelName(report.card) : report.Reason();
  return node;
}

// The seam is chosen at the first call, not here: OMBRIX_V4L2_FAKE's cameras are built from
// objects other files define, which may not exist yet while statics are being made.
struct NodeSourceInstaller {
  NodeSourceInstaller() {
    kernel::SetVideoNodeSource({
        [] { return v4l2::CameraDeviceIo().ListVideoNodes(); },
        [](const std::string& path) { return DescribeNode(v4l2::InspectNode(v4l2::CameraDeviceIo(), path)); },
    });
  }
};

[[maybe_unused]] const NodeSourceInstaller kInstaller;

}  // namespace
}  // namespace ombrix::media
