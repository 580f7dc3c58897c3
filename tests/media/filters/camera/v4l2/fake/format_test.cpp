// The format and frame interval a fake camera takes for a request.
#include <gtest/gtest.h>

#include <string>

#include "tests/media/filters/camera/v4l2/fake/fake_camera_support.h"

namespace ombrix::media::v4l2::fake::testing {
namespace {

// Checks how a fake camera turns a requested format or frame interval into one it supports. The
// table-driven tests send a request and then read the setting back, expecting the same answer both
// times. The camera keeps the state between calls, and the format set earlier decides which
// intervals are on offer, so the interval cases set their format first. Further tests cover
// refusals: EBUSY for a new format while buffers are allocated or a new interval while streaming,
// and EINVAL for a buffer type the node does not capture with.
struct FormatCase {
  const char* name;
  const char* camera;
  uint32_t fourcc;
  uint32_t width, height;  // asked for
  uint32_t gotFourcc;
  uint32_t gotWidth, gotHeight;
  // For YUYV a line is 2 bytes per pixel and the image is line times height: 320x240 gives 640 and
  // 153600. A compressed format has no fixed line length, so it expects 0, and an image size of 2
  // bytes per pixel as room for the JPEG.
  uint32_t bytesPerLine, imageSize;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class FakeFormats : public ::testing::TestWithParam<FormatCase> {};

// TRY_FMT and S_FMT give the same nearest format, and G_FMT then reads back what S_FMT set.
TEST_P(FakeFormats, TakeTheNearestSupportedFormat) {
  const FormatCase& c = GetParam();
  auto io = FakeSet({Example(c.camera)});
  File file(*io, "/dev/video0");
  // The order matters: trying a format does not set it, so G_FMT has to come after S_FMT to have
  // the chosen one to read.
  for (unsigned long request : {VIDIOC_TRY_FMT, VIDIOC_S_FMT, VIDIOC_G_FMT}) {
    // Built anew for each ioctl, because the answer is written over the request.
    v4l2_format format = CaptureFormat(c.fourcc, c.width, c.height);
    // ANY leaves the field order to the camera, which must answer NONE, meaning progressive
    // frames.
    format.fmt.pix.field = V4L2_FIELD_ANY;
    ASSERT_EQ(0, file.Call(request, format));
    const v4l2_pix_format& pix = format.fmt.pix;
    EXPECT_EQ(c.gotFourcc, pix.pixelformat);
    EXPECT_EQ(c.gotWidth, pix.width);
    EXPECT_EQ(c.gotHeight, pix.height);
    EXPECT_EQ(c.bytesPerLine, pix.bytesperline);
    EXPECT_EQ(c.imageSize, pix.sizeimage);
    EXPECT_EQ(static_cast<uint32_t>(V4L2_FIELD_NONE), pix.field);
  }
}

// On a stepped range each dimension is rounded by itself. For 1000x563 the width is (1000 - 320) /
// 16 = 42.5 steps, taken as 43, which gives 1008; the height is (563 - 240) / 8 = 40.4 steps,
// taken as 40, which gives 560. Requests outside the range are held to its ends. An unknown format
// is replaced by the first described one, while the requested size still counts.
INSTANTIATE_TEST_SUITE_P(Requests, FakeFormats,
                         ::testing::Values(FormatCase{"Exact", kWebcam, V4L2_PIX_FMT_YUYV, 320, 240, V4L2_PIX_FMT_YUYV,
                                                      320, 240, 640, 153600},
                                           FormatCase{"BetweenSizes", kWebcam, V4L2_PIX_FMT_YUYV, 700, 500,
                                                      V4L2_PIX_FMT_YUYV, 640, 480, 1280, 614400},
                                           FormatCase{"LargerThanAny", kWebcam, V4L2_PIX_FMT_YUYV, 4000, 3000,
                                                      V4L2_PIX_FMT_YUYV, 1280, 720, 2560, 1843200},
                                           FormatCase{"Tiny", kWebcam, V4L2_PIX_FMT_YUYV, 16, 16, V4L2_PIX_FMT_YUYV,
                                                      320, 240, 640, 153600},
                                           FormatCase{"Compressed", kWebcam, V4L2_PIX_FMT_MJPEG, 1900, 1000,
                                                      V4L2_PIX_FMT_MJPEG, 1920, 1080, 0, 1920 * 1080 * 2},
                                           FormatCase{"UnknownFormatGetsTheFirst", kWebcam, V4L2_PIX_FMT_H264, 640, 480,
                                                      V4L2_PIX_FMT_YUYV, 640, 480, 1280, 614400},
                                           FormatCase{"OnTheStep", kMjpgCamera, V4L2_PIX_FMT_MJPEG, 1000, 563,
                                                      V4L2_PIX_FMT_MJPEG, 1008, 560, 0, 1008 * 560 * 2},
                                           FormatCase{"BelowTheRange", kMjpgCamera, V4L2_PIX_FMT_MJPEG, 100, 100,
                                                      V4L2_PIX_FMT_MJPEG, 320, 240, 0, 320 * 240 * 2},
                                           FormatCase{"AboveTheRange", kMjpgCamera, V4L2_PIX_FMT_MJPEG, 3840, 2160,
                                                      V4L2_PIX_FMT_MJPEG, 1920, 1080, 0, 1920 * 1080 * 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// NV12 shares one pair of chroma samples between 2x2 pixels, so odd dimensions do not fit it. Here
// 641x361 goes up to 642x362, and 12 bits per pixel make that 348606 bytes.
TEST(FakeFormats, AContinuousRangeKeepsWidthsEven) {
  auto io = FakeSet({Described("format NV12\nsize continuous 160x120-1920x1080 interval 1/30\n")});
  File file(*io, "/dev/video0");
  v4l2_format format = CaptureFormat(V4L2_PIX_FMT_NV12, 641, 361);
  ASSERT_EQ(0, file.Call(VIDIOC_TRY_FMT, format));
  EXPECT_EQ(642u, format.fmt.pix.width);
  EXPECT_EQ(362u, format.fmt.pix.height);
  EXPECT_EQ(642u * 362 * 3 / 2, format.fmt.pix.sizeimage);
}

TEST(FakeFormats, SetFormatIsBusyWhileBuffersAreAllocated) {
  auto io = FakeSet({Example(kWebcam)});
  File file(*io, "/dev/video0");
  {
    // The inner scope ends the buffers' life before the last SetFormat, which must find none
    // allocated.
    Buffers buffers(*io, file, 2);
    // Buffers were sized for the current format, so it may not change under them. Trying a format
    // changes nothing and is therefore still answered.
    EXPECT_EQ(EBUSY, SetFormat(file, V4L2_PIX_FMT_MJPEG, 1280, 720));
    v4l2_format format = CaptureFormat(V4L2_PIX_FMT_MJPEG, 1280, 720);
    EXPECT_EQ(0, file.Call(VIDIOC_TRY_FMT, format)) << "trying stays allowed";
  }
  EXPECT_EQ(0, SetFormat(file, V4L2_PIX_FMT_MJPEG, 1280, 720)) << "after REQBUFS 0";
}

// Only single-planar capture is accepted here, and the type is checked for reading a setting as
// well as for changing it.
TEST(FakeFormats, AnotherBufferTypeIsRefused) {
  auto io = FakeSet({Example(kWebcam)});
  File file(*io, "/dev/video0");
  v4l2_format format{};
  format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE;
  EXPECT_EQ(EINVAL, file.Call(VIDIOC_G_FMT, format));
  EXPECT_EQ(EINVAL, file.Call(VIDIOC_S_FMT, format));
  v4l2_streamparm parameters{};
  parameters.type = V4L2_BUF_TYPE_VIDEO_OUTPUT;
  EXPECT_EQ(EINVAL, file.Call(VIDIOC_G_PARM, parameters));
}

// The camera is an example file's name or a description text, told apart by the .txt ending.
// Intervals are seconds per frame, so 1/15 is longer, and slower, than 1/30.
struct IntervalCase {
  const char* name;
  const char* camera;
  uint32_t fourcc, width, height;
  v4l2_fract asked;
  v4l2_fract got;
};

void PrintTo(const IntervalCase& c, std::ostream* os) { *os << c.name; }

class FakeIntervals : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(FakeIntervals, SetParametersTakesTheNearestInterval) {
  const IntervalCase& c = GetParam();
  const std::string camera = c.camera;
  auto io = FakeSet({camera.ends_with(".txt") ? Example(camera) : Described(camera)});
  File file(*io, "/dev/video0");
  // Has to come before S_PARM, because the intervals on offer belong to a format and size.
  ASSERT_EQ(0, SetFormat(file, c.fourcc, c.width, c.height));
  v4l2_streamparm parameters{};
  parameters.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  parameters.parm.capture.timeperframe = c.asked;
  ASSERT_EQ(0, file.Call(VIDIOC_S_PARM, parameters));
  // This flag tells a program that the frame interval can be set.
  EXPECT_EQ(static_cast<uint32_t>(V4L2_CAP_TIMEPERFRAME), parameters.parm.capture.capability);
  EXPECT_EQ(c.got.numerator, parameters.parm.capture.timeperframe.numerator);
  EXPECT_EQ(c.got.denominator, parameters.parm.capture.timeperframe.denominator);
  // Cleared so that the values checked next come from G_PARM and are not left over from S_PARM.
  parameters = {};
  parameters.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  ASSERT_EQ(0, file.Call(VIDIOC_G_PARM, parameters));
  EXPECT_EQ(c.got.numerator, parameters.parm.capture.timeperframe.numerator);
  EXPECT_EQ(c.got.denominator, parameters.parm.capture.timeperframe.denominator);
}

constexpr char kStepwiseIntervals[] = "format YUYV\nsize 640x480 interval stepwise 1/30-1/5 step 1/30\n";
constexpr char kContinuousIntervals[] = "format YUYV\nsize 640x480 interval continuous 1/60-1/5\n";

// 1/20 lies 1/60 from both 1/15 and 1/30, and the longer 1/15 is expected. On the stepped range
// 1/11 is 2.7 steps of 1/30, taken as 3, which is 1/10. A continuous range takes any value between
// its ends but reduces the fraction, so 2/50 comes back as 1/25. Both kinds of range clamp: 1/1
// becomes 1/5 and 1/100 becomes 1/60. A request of 0/0 asks for the default.
INSTANTIATE_TEST_SUITE_P(
    Requests, FakeIntervals,
    ::testing::Values(
        IntervalCase{"Exact", kWebcam, V4L2_PIX_FMT_YUYV, 640, 480, {1, 15}, {1, 15}},
        IntervalCase{"Nearest", kWebcam, V4L2_PIX_FMT_YUYV, 640, 480, {1, 20}, {1, 15}},
        IntervalCase{"FasterThanAny", kWebcam, V4L2_PIX_FMT_YUYV, 640, 480, {1, 120}, {1, 30}},
        IntervalCase{"TheOnlyOne", kWebcam, V4L2_PIX_FMT_YUYV, 1280, 720, {1, 30}, {1, 10}},
        IntervalCase{"ZeroMeansDefault", kWebcam, V4L2_PIX_FMT_YUYV, 640, 480, {0, 0}, {1, 30}},
        IntervalCase{"StepwiseOnTheStep", kStepwiseIntervals, V4L2_PIX_FMT_YUYV, 640, 480, {1, 10}, {1, 10}},
        IntervalCase{"StepwiseRounded", kStepwiseIntervals, V4L2_PIX_FMT_YUYV, 640, 480, {1, 11}, {1, 10}},
        IntervalCase{"StepwiseAboveTheRange", kStepwiseIntervals, V4L2_PIX_FMT_YUYV, 640, 480, {1, 1}, {1, 5}},
        IntervalCase{"ContinuousAsAsked", kContinuousIntervals, V4L2_PIX_FMT_YUYV, 640, 480, {2, 50}, {1, 25}},
        IntervalCase{"ContinuousClamped", kContinuousIntervals, V4L2_PIX_FMT_YUYV, 640, 480, {1, 100}, {1, 60}}),
    [](const auto& info) { return std::string(info.param.name); });

// S_FMT keeps the interval nearest to the one chosen before.
TEST(FakeIntervals, ANewSizeKeepsTheNearestInterval) {
  auto io = FakeSet({Example(kWebcam)});
  File file(*io, "/dev/video0");
  v4l2_streamparm parameters{};
  parameters.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  parameters.parm.capture.timeperframe = {1, 15};
  ASSERT_EQ(0, file.Call(VIDIOC_S_PARM, parameters));
  // MJPG at 1920x1080 offers 1/15 as well, so the interval carries over unchanged.
  ASSERT_EQ(0, SetFormat(file, V4L2_PIX_FMT_MJPEG, 1920, 1080));
  ASSERT_EQ(0, file.Call(VIDIOC_G_PARM, parameters));
  EXPECT_EQ(15u, parameters.parm.capture.timeperframe.denominator);
  // YUYV at 1280x720 has 1/10 alone, so the interval has to move.
  ASSERT_EQ(0, SetFormat(file, V4L2_PIX_FMT_YUYV, 1280, 720));
  ASSERT_EQ(0, file.Call(VIDIOC_G_PARM, parameters));
  EXPECT_EQ(10u, parameters.parm.capture.timeperframe.denominator);
}

TEST(FakeIntervals, SetParametersIsBusyWhileStreaming) {
  auto io = FakeSet({Example(kWebcam)});
  File file(*io, "/dev/video0");
  Buffers buffers(*io, file, 2);
  // No buffer is queued: streaming may start without one, and this test needs no frames.
  ASSERT_EQ(0, StreamOn(file));
  v4l2_streamparm parameters{};
  parameters.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  parameters.parm.capture.timeperframe = {1, 15};
  EXPECT_EQ(EBUSY, file.Call(VIDIOC_S_PARM, parameters));
  EXPECT_EQ(0, StreamOff(file));
  // An interval does not affect the size of a buffer, so unlike a format it may change while
  // buffers are allocated.
  EXPECT_EQ(0, file.Call(VIDIOC_S_PARM, parameters)) << "buffers allocated, but not streaming";
}

}  // namespace
}  // namespace ombrix::media::v4l2::fake::testing
