/*
 * Drives a V4l2Camera over a fake device described in text, and checks what it offers and what it
 * then accepts. For enumeration a description is opened and the labels of Modes() are compared in
 * order, with the formats it cannot take listed apart. FindMode is checked on a hand-made list,
 * without a camera. Negotiation sends one mode to the fake driver and compares what comes back,
 * because a driver may change the size or the rate.
 */
#include "media/filters/camera/v4l2/mode_enumeration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_cameras.h"
#include "media/base/result_codes.h"
#include "media/filters/camera/v4l2/v4l2_camera.h"

namespace ombrix::media::v4l2 {
namespace {

using testing::kWebcam;
using testing::MakeFakeCameras;

std::vector<std::string> Labels(const std::vector<CameraMode>& modes) {
  std::vector<std::string> labels;
  for (const CameraMode& mode : modes) labels.push_back(mode.label);
  return labels;
}

// Null comes back when the open fails, since EXPECT_TRUE records the failure but carries on;
// callers assert on the result before using it.
std::unique_ptr<V4l2Camera> OpenCamera(DeviceIo& io) {
  NodeReport report;
  std::unique_ptr<V4l2Camera> camera = V4l2Camera::Open(io, "/dev/video0", &report);
  EXPECT_TRUE(camera) << report.Describe();
  return camera;
}

TEST(V4l2ModeEnumeration, ListsADiscreteCameraInItsOwnOrderAndSkipsWhatItCannotTake) {
  auto io = MakeFakeCameras({kWebcam});
  auto camera = OpenCamera(*io);
  ASSERT_TRUE(camera);
  const std::vector<std::string> expected = {
      "640x480 YUYV @ 30",  "640x480 YUYV @ 15",   "320x240 YUYV @ 30", "1280x720 YUYV @ 10", "1280x720 YUYV @ 7.5",
      "1280x720 MJPG @ 30", "1920x1080 MJPG @ 30", "640x480 MJPG @ 60", "640x480 MJPG @ 30",
  };
  EXPECT_EQ(expected, Labels(camera->Modes()));
  // 7.5 frames a second is 2/15 s, or 1333333.3 units of 100 ns, held as a whole number.
  EXPECT_EQ(1333333, camera->Modes()[4].frameInterval);
  EXPECT_EQ(V4L2_PIX_FMT_MJPEG, camera->Modes()[5].pixelFormat);

  ASSERT_EQ(1u, camera->UnsupportedFormats().size());
  EXPECT_EQ(V4L2_PIX_FMT_H264, camera->UnsupportedFormats()[0].pixelFormat);
  EXPECT_EQ(0u, camera->UnsupportedFormats()[0].Describe().find("H264 ("));
}

TEST(V4l2ModeEnumeration, TurnsRangesIntoCommonSizesAndStandardRates) {
  auto io = MakeFakeCameras({R"(
format YUYV
size stepwise 160x120-1280x720 step 160x120 interval stepwise 1/30-1/5 step 1/30
format MJPG
size continuous 160x120-1920x1080 interval continuous 1/30-1/5
)"});
  auto camera = OpenCamera(*io);
  ASSERT_TRUE(camera);
  std::vector<std::string> yuyv, mjpg;
  for (const CameraMode& mode : camera->Modes())
    (mode.pixelFormat == V4L2_PIX_FMT_YUYV ? yuyv : mjpg).push_back(mode.label);

  // Seven sizes on the steps, largest first, each at the four standard rates on 1/30 s steps.
  ASSERT_EQ(28u, yuyv.size());
  // In steps of 1/30 s, 15 fps is 2 steps, 10 is 3 and 5 is 6, while 25 fps (1.2 steps) and 20 fps
  // (1.5) fall between them and are left out. 960x720 fits because it is six steps each way.
  EXPECT_EQ((std::vector<std::string>{"1280x720 YUYV @ 30", "1280x720 YUYV @ 15", "1280x720 YUYV @ 10",
                                      "1280x720 YUYV @ 5", "960x720 YUYV @ 30"}),
            std::vector<std::string>(yuyv.begin(), yuyv.begin() + 5));
  EXPECT_EQ("160x120 YUYV @ 5", yuyv.back());

  // Every common size at every standard rate.
  ASSERT_EQ(21u * 6, mjpg.size());
  EXPECT_EQ("1920x1080 MJPG @ 30", mjpg.front());
  EXPECT_EQ("1920x1080 MJPG @ 25", mjpg[1]);
  EXPECT_EQ("160x120 MJPG @ 5", mjpg.back());
  EXPECT_TRUE(camera->UnsupportedFormats().empty());
}

// Having nothing usable does not fail the open: the mode list is empty and both formats are
// reported as unsupported.
TEST(V4l2ModeEnumeration, ACameraWithNoFormatItCanTakeHasNoModes) {
  auto io = MakeFakeCameras({"format NV12\nsize 640x480 interval 1/30\nformat H264\nsize 640x480 interval 1/30\n"});
  auto camera = OpenCamera(*io);
  ASSERT_TRUE(camera);
  EXPECT_TRUE(camera->Modes().empty());
  ASSERT_EQ(2u, camera->UnsupportedFormats().size());
  EXPECT_EQ("NV12", FourCcText(camera->UnsupportedFormats()[0].pixelFormat));
}

TEST(V4l2FindMode, TakesTheFirstOfAFormatSizeAndRateInTheCamerasOrder) {
  const std::vector<CameraMode> modes = {
      MakeMode(V4L2_PIX_FMT_YUYV, 640, 480, {1, 30}), MakeMode(V4L2_PIX_FMT_YUYV, 640, 480, {1, 15}),
      MakeMode(V4L2_PIX_FMT_MJPEG, 640, 480, {1, 30}), MakeMode(V4L2_PIX_FMT_MJPEG, 1280, 720, {1, 30})};
  constexpr std::uint32_t kYuyv = V4L2_PIX_FMT_YUYV, kMjpg = V4L2_PIX_FMT_MJPEG;
  EXPECT_EQ(&modes[0], FindMode(modes, kYuyv, 640, 480, 333333));
  EXPECT_EQ(&modes[1], FindMode(modes, kYuyv, 640, 480, 666667));
  EXPECT_EQ(&modes[2], FindMode(modes, kMjpg, 640, 480, 333333));
  // An interval of 0 leaves the rate open, so the first mode with that format and size is taken.
  EXPECT_EQ(&modes[2], FindMode(modes, kMjpg, 640, 480, 0));
  EXPECT_EQ(&modes[3], FindMode(modes, kMjpg, 1280, 720, 0));
  EXPECT_EQ(nullptr, FindMode(modes, kYuyv, 1280, 720, 0));
  // A rate that is asked for must exist: 1280x720 MJPG is listed at 1/30 s only, so 1/15 s gives
  // null and not the nearest.
  EXPECT_EQ(nullptr, FindMode(modes, kMjpg, 1280, 720, 666667));
  EXPECT_EQ(nullptr, FindMode(modes, kYuyv, 320, 240, 0));
}

class V4l2Negotiation : public ::testing::Test {
 protected:
  // Declared before camera_ because members are built in this order and camera_ is opened on *io_;
  // it is also destroyed after the camera.
  std::unique_ptr<testing::FakeDeviceIo> io_ = MakeFakeCameras({kWebcam});
  std::unique_ptr<V4l2Camera> camera_ = OpenCamera(*io_);
};

TEST_F(V4l2Negotiation, ReadsBackWhatTheDriverSet) {
  struct Case {
    CameraMode request;
    int width, height;
    v4l2_fract interval;
  } cases[] = {
      {MakeMode(V4L2_PIX_FMT_YUYV, 640, 480, {1, 15}), 640, 480, {1, 15}},
      // No such size: the driver takes the nearest.
      {MakeMode(V4L2_PIX_FMT_YUYV, 656, 496, {1, 30}), 640, 480, {1, 30}},
      // No such rate at 1280x720 YUYV: the nearest it has.
      {MakeMode(V4L2_PIX_FMT_YUYV, 1280, 720, {1, 30}), 1280, 720, {1, 10}},
      {MakeMode(V4L2_PIX_FMT_MJPEG, 1920, 1080, {1, 30}), 1920, 1080, {1, 30}},
  };
  ASSERT_TRUE(camera_);
  for (const Case& c : cases) {
    NegotiatedFormat set;
    ASSERT_EQ(S_OK, camera_->Negotiate(c.request, &set)) << c.request.label;
    EXPECT_EQ(c.request.pixelFormat, set.pixelFormat) << c.request.label;
    EXPECT_EQ(c.width, set.width) << c.request.label;
    EXPECT_EQ(c.height, set.height) << c.request.label;
    EXPECT_EQ(c.interval.numerator, set.interval.numerator) << c.request.label;
    EXPECT_EQ(c.interval.denominator, set.interval.denominator) << c.request.label;
    // The 100-ns interval has to follow the rate read back, not the one asked for: the third case
    // asks for 1/30 s (333333) but must end with 1/10 s (1000000).
    EXPECT_EQ(FrameIntervalOf(c.interval), set.frameInterval) << c.request.label;
    EXPECT_TRUE(set.intervalFromDriver) << c.request.label;
    if (set.pixelFormat == V4L2_PIX_FMT_YUYV) {
      // YUYV takes two bytes a pixel and a driver may pad its rows, so 640 pixels need 1280 bytes
      // or more. MJPG has no fixed row length, so it is not checked.
      EXPECT_GE(set.bytesPerLine, 2u * set.width);
    }
    EXPECT_GT(set.sizeImage, 0u);
  }
}

TEST_F(V4l2Negotiation, RefusesWhatTheFramesCannotBe) {
  ASSERT_TRUE(camera_);
  NegotiatedFormat set;
  EXPECT_EQ(E_INVALIDARG, camera_->Negotiate(MakeMode(V4L2_PIX_FMT_H264, 1920, 1080, {1, 30}), &set));
  // YUYV stores pixels in pairs that share their colour, so a width of 641 cannot be held.
  EXPECT_EQ(E_INVALIDARG, camera_->Negotiate(MakeMode(V4L2_PIX_FMT_YUYV, 641, 480, {1, 30}), &set));
  EXPECT_EQ(E_INVALIDARG, camera_->Negotiate(MakeMode(V4L2_PIX_FMT_YUYV, 0, 0, {1, 30}), &set));
  EXPECT_EQ(E_POINTER, camera_->Negotiate(camera_->Modes()[0], nullptr));
}

// A nearby size or rate is accepted, but another pixel format is not, as the frames would then be
// of a kind the caller did not ask for.
TEST(V4l2NegotiationSubstitute, AFormatTheDriverReplacesIsRefused) {
  auto io = MakeFakeCameras({"format YUYV\nsize 640x480 interval 1/30\n"});
  auto camera = OpenCamera(*io);
  ASSERT_TRUE(camera);
  NegotiatedFormat set;
  EXPECT_EQ(VFW_E_INVALIDMEDIATYPE, camera->Negotiate(MakeMode(V4L2_PIX_FMT_MJPEG, 640, 480, {1, 30}), &set));
}

}  // namespace
}  // namespace ombrix::media::v4l2
