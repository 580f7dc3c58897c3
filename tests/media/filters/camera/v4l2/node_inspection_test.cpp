/*
 * Classifies the video nodes of a fake machine and checks that only those reported as cameras can
 * be opened. InspectNodes and InspectNode give a NodeReport with a kind, an errno and text;
 * V4l2Camera::Open fills the same type of report, so a caller that gets no camera can say why.
 */
#include "media/filters/camera/v4l2/node_inspection.h"

#include <gtest/gtest.h>

#include "fake_cameras.h"
#include "media/filters/camera/v4l2/device_errors.h"
#include "media/filters/camera/v4l2/v4l2_camera.h"

namespace ombrix::media::v4l2 {
namespace {

using testing::kWebcam;
using testing::MakeFakeCameras;

// /dev/video0 the webcam's capture node, /dev/video1 its metadata node, /dev/video2 a camera the
// user may not open, /dev/video3 a lone metadata node.
class V4l2NodeInspection : public ::testing::Test {
 protected:
  // Three descriptions give four nodes, because the webcam brings its metadata node with it.
  std::unique_ptr<testing::FakeDeviceIo> io_ =
      MakeFakeCameras({kWebcam, "card Locked Camera\nunopenable\nformat YUYV\nsize 640x480 interval 1/30\n",
                       "card Metadata\nmetadata-only\n"});
};

TEST_F(V4l2NodeInspection, TellsCamerasFromOtherNodesAndSaysWhy) {
  const std::vector<NodeReport> reports = InspectNodes(*io_);
  ASSERT_EQ(4u, reports.size());

  EXPECT_EQ("/dev/video0", reports[0].path);
  EXPECT_EQ(NodeKind::Camera, reports[0].kind);
  EXPECT_EQ("USB Camera: USB Camera", reports[0].card);
  EXPECT_EQ("usb-0000:00:14.0-1", reports[0].busInfo);
  // A camera has no reason against it, so Describe gives the card name after the path.
  EXPECT_EQ("", reports[0].Reason());
  EXPECT_EQ("/dev/video0: USB Camera: USB Camera", reports[0].Describe());

  EXPECT_EQ(NodeKind::NotCapture, reports[1].kind);
  EXPECT_EQ("/dev/video1: metadata only", reports[1].Describe());

  EXPECT_EQ(NodeKind::OpenFailed, reports[2].kind);
  // The errno is kept beside the kind, so a refused permission can be told from a missing node,
  // which gives ENOENT.
  EXPECT_EQ(EACCES, reports[2].error);
  EXPECT_EQ("/dev/video2: permission denied (is the user in the video group?)", reports[2].Describe());

  EXPECT_EQ(NodeKind::NotCapture, reports[3].kind);
  EXPECT_FALSE(reports[3].IsCamera());
}

TEST_F(V4l2NodeInspection, ANodeThatIsGoneHasNoSuchNode) {
  const NodeReport report = InspectNode(*io_, "/dev/video9");
  EXPECT_EQ(NodeKind::OpenFailed, report.kind);
  EXPECT_EQ(ENOENT, report.error);
  EXPECT_EQ("no such node", report.Reason());
}

TEST_F(V4l2NodeInspection, OpensOnlyCameras) {
  NodeReport report;
  EXPECT_TRUE(V4l2Camera::Open(*io_, "/dev/video0", &report));
  EXPECT_EQ("USB Camera: USB Camera", report.card);
  for (const char* path : {"/dev/video1", "/dev/video2", "/dev/video3"}) {
    // Open returns null both for a metadata node and for one the user may not open, and the report
    // holds the reason.
    EXPECT_FALSE(V4l2Camera::Open(*io_, path, &report)) << path;
    EXPECT_FALSE(report.Reason().empty()) << path;
  }
}

}  // namespace
}  // namespace ombrix::media::v4l2
