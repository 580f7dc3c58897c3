// The example cameras users describe fakes with (fake/*.txt), as the capture filter will see them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "media/base/camera.h"
#include "media/filters/camera/v4l2/device_errors.h"
#include "media/filters/camera/v4l2/fake/description_parser.h"
#include "media/filters/camera/v4l2/fake/fake_device_io.h"
#include "media/filters/camera/v4l2/v4l2_camera.h"

namespace ombrix::media::v4l2 {
namespace {

// Builds a device set holding just the one described camera, so its first node is /dev/video0.
// Returns null when the description cannot be read or parsed, which is why each caller asserts on
// the result before using it.
std::unique_ptr<fake::FakeDeviceIo> ExampleCamera(const std::string& file) {
  fake::ParsedDescription parsed = fake::ReadCameraDescription(std::string(OMBRIX_V4L2_EXAMPLES) + "/" + file);
  if (!parsed.camera) {
    // Records the failure with the parser's own message. The fatal ASSERT macros work only in
    // functions returning void, so the early return has to be written out.
    ADD_FAILURE() << parsed.error;
    return nullptr;
  }
  std::vector<fake::CameraDescription> cameras;
  cameras.push_back(std::move(*parsed.camera));
  return std::make_unique<fake::FakeDeviceIo>(std::move(cameras));
}

// Keeps the camera's order, so comparing the result with a list checks the order of the modes as
// well as their presence.
std::vector<std::string> Labels(const V4l2Camera& camera) {
  std::vector<std::string> labels;
  for (const CameraMode& mode : camera.Modes()) labels.push_back(mode.label);
  return labels;
}

TEST(V4l2ExampleCameras, TheUsbWebcamOffersItsFormatsInItsOrder) {
  auto io = ExampleCamera("usb_webcam.txt");
  ASSERT_TRUE(io);
  // The camera is declared after the io it was opened on, so it is destroyed first. Keep that
  // order in new tests.
  auto camera = V4l2Camera::Open(*io, "/dev/video0", nullptr);
  ASSERT_TRUE(camera);
  EXPECT_EQ("USB Camera: USB Camera", camera->Card());
  EXPECT_EQ((std::vector<std::string>{
                "640x480 YUYV @ 30", "640x480 YUYV @ 15", "320x240 YUYV @ 30", "320x240 YUYV @ 15",
                "1280x720 YUYV @ 10", "640x480 MJPG @ 30", "640x480 MJPG @ 15", "800x600 MJPG @ 30",
                "800x600 MJPG @ 15", "1280x720 MJPG @ 30", "1280x720 MJPG @ 15", "1920x1080 MJPG @ 30",
                "1920x1080 MJPG @ 15"}),
            Labels(*camera));
  EXPECT_FALSE(V4l2Camera::Open(*io, "/dev/video1", nullptr));  // its metadata node
}

TEST(V4l2ExampleCameras, TheConferenceCamsStepwiseSizesBecomeCommonSizes) {
  auto io = ExampleCamera("mjpg_stepwise_camera.txt");
  ASSERT_TRUE(io);
  auto camera = V4l2Camera::Open(*io, "/dev/video0", nullptr);
  ASSERT_TRUE(camera);
  EXPECT_EQ("Conference Cam", camera->Card());
  // Listed by falling width and, where widths are equal, by falling height: 960x720 comes before
  // 960x544.
  const std::vector<std::string> sizes = {"1920x1080", "1280x960", "1280x720", "1184x656", "1024x576", "960x720",
                                          "960x544",   "864x480",  "800x600",  "800x448",  "752x416",  "640x480",
                                          "640x360",   "544x288",  "432x240",  "352x288",  "320x240"};
  std::vector<std::string> expected;
  // All three rates of one size come before the next size, so the 17 sizes give 51 labels.
  for (const std::string& size : sizes)
    for (const char* rate : {"30", "15", "5"}) expected.push_back(size + " MJPG @ " + rate);
  EXPECT_EQ(expected, Labels(*camera));
}

TEST(V4l2ExampleCameras, TheConferenceCamsQuirkyControlsStayUsable) {
  auto io = ExampleCamera("mjpg_stepwise_camera.txt");
  ASSERT_TRUE(io);
  auto camera = V4l2Camera::Open(*io, "/dev/video0", nullptr);
  ASSERT_TRUE(camera);
  CameraControls& controls = camera->Controls();
  // Every GetRange call below overwrites these, so the expectations on a range must directly
  // follow the call that fetched it.
  LONG min = 0, max = 0, step = 0, defaultValue = 0, caps = 0;

  // Defaults past the range are clamped into it: 57343 K, and 8189 units (0.82 s) of exposure.
  ASSERT_EQ(S_OK, controls.GetRange(PropertySet::VideoProcAmp, VideoProcAmp_WhiteBalance, &min, &max, &step,
                                    &defaultValue, &caps));
  EXPECT_EQ(6500, defaultValue);
  ASSERT_EQ(S_OK, controls.GetRange(PropertySet::CameraControl, CameraControl_Exposure, &min, &max, &step,
                                    &defaultValue, &caps));
  // The minimum is the shortest whole exponent still inside the range: 2^-13 s is 122 us, while
  // 2^-14 s would be 61 us and so below the camera's 100 us.
  EXPECT_EQ(-13, min);  // 100 us is 2^-13.3 s
  EXPECT_EQ(-1, max);   // 0.5 s
  EXPECT_EQ(-1, defaultValue);
  EXPECT_EQ(CameraControl_Flags_Auto | CameraControl_Flags_Manual, caps);

  // A step that does not divide the range is reported as the camera gives it.
  ASSERT_EQ(S_OK, controls.GetRange(PropertySet::VideoProcAmp, VideoProcAmp_Gamma, &min, &max, &step,
                                    &defaultValue, &caps));
  EXPECT_EQ(120, step);

  // Listed controls the camera then refuses to set: a failed set, the camera still answers.
  EXPECT_EQ(HRESULT_FROM_WIN32(kErrorBusy),
            controls.Set(PropertySet::CameraControl, CameraControl_Zoom, 2, CameraControl_Flags_Manual));
  // The two refusals keep separate error codes, busy for zoom and general failure for focus, so a
  // caller can tell them apart.
  EXPECT_EQ(HRESULT_FROM_WIN32(kErrorGenFailure),
            controls.Set(PropertySet::CameraControl, CameraControl_Focus, 17, CameraControl_Flags_Manual));
  LONG value = 0, flags = 0;
  EXPECT_EQ(S_OK, controls.Get(PropertySet::CameraControl, CameraControl_Zoom, &value, &flags));
  // Still 1 and not the refused 2, so the failed set left the value alone. It also differs from
  // the 0 the variable started with, which shows that Get filled it in.
  EXPECT_EQ(1, value);
}

// The only test here that reaches the process's seam, which reads OMBRIX_V4L2_FAKE once.
TEST(V4l2ExampleCameras, TheProcesssSeamServesTheCamerasTheEnvironmentNames) {
  // The order of this comma-separated list decides the node numbers used below.
  const std::string list = std::string(OMBRIX_V4L2_EXAMPLES) + "/usb_webcam.txt," + OMBRIX_V4L2_EXAMPLES +
                           "/mjpg_stepwise_camera.txt";
  // Has to run before the Open below. The last argument replaces a value the variable may already
  // have in the test's environment.
  ASSERT_EQ(0, setenv("OMBRIX_V4L2_FAKE", list.c_str(), 1));
  NodeReport report;
  // This overload takes no device io and so goes through the process-wide one. The webcam holds
  // /dev/video0 and its metadata node /dev/video1, which leaves /dev/video2 for the second camera.
  auto camera = V4l2Camera::Open("/dev/video2", &report);  // after the webcam's two nodes
  ASSERT_TRUE(camera) << report.Describe();
  EXPECT_EQ("Conference Cam", camera->Card());
}

}  // namespace
}  // namespace ombrix::media::v4l2
