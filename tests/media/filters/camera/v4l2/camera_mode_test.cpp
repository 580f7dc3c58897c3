/*
 * Checks how a pixel format, size and frame interval become a camera mode with a readable label, a
 * duration in 100-ns units and a frame size, and how format codes become text.
 */
#include "media/filters/camera/v4l2/camera_mode.h"

#include <gtest/gtest.h>

#include <ostream>

namespace ombrix::media::v4l2 {
namespace {

struct LabelCase {
  std::uint32_t pixelFormat;
  int width, height;
  v4l2_fract interval;
  const char* label;
  REFERENCE_TIME frameInterval;
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.label; }

// The interval is seconds per frame, so {2, 15} is 7.5 fps. Durations round to the nearest unit:
// 1001/30000 s is 333666.7 and gives 333667. A zero numerator has no rate, hence "?" and 0.
const LabelCase kLabels[] = {
    {V4L2_PIX_FMT_YUYV, 640, 480, {1, 30}, "640x480 YUYV @ 30", 333333},
    {V4L2_PIX_FMT_MJPEG, 1920, 1080, {1, 30}, "1920x1080 MJPG @ 30", 333333},
    {V4L2_PIX_FMT_YUYV, 1280, 720, {2, 15}, "1280x720 YUYV @ 7.5", 1333333},
    {V4L2_PIX_FMT_MJPEG, 640, 480, {1001, 30000}, "640x480 MJPG @ 29.97", 333667},
    {V4L2_PIX_FMT_YUYV, 320, 240, {1, 5}, "320x240 YUYV @ 5", 2000000},
    {V4L2_PIX_FMT_YUYV, 320, 240, {0, 5}, "320x240 YUYV @ ?", 0},
};

class V4l2ModeLabelTest : public testing::TestWithParam<LabelCase> {};

TEST_P(V4l2ModeLabelTest, NamesSizeFormatAndRate) {
  const LabelCase& c = GetParam();
  const CameraMode mode = MakeMode(c.pixelFormat, c.width, c.height, c.interval);
  EXPECT_EQ(c.label, mode.label);
  EXPECT_EQ(c.frameInterval, mode.frameInterval);
}

INSTANTIATE_TEST_SUITE_P(Modes, V4l2ModeLabelTest, testing::ValuesIn(kLabels));

// A hostile device's size (found by the V4L2 replies fuzzer) must not overflow the frame size.
TEST(V4l2Mode, AHugeSizeGivesTheLargestFrameSizeNotAnOverflow) {
  EXPECT_EQ(640u * 480u * 2u, MakeMode(V4L2_PIX_FMT_YUYV, 640, 480, {1, 30}).sizeImage);
  // The product, about 10^13 bytes, does not fit 32 bits and is capped instead of wrapping.
  EXPECT_EQ(UINT32_MAX, MakeMode(V4L2_PIX_FMT_YUYV, 3840, 1342398330, {1, 30}).sizeImage);
}

TEST(V4l2FourCcText, ShowsPrintableCharactersAndDropsPadding) {
  EXPECT_EQ("H264", FourCcText(V4L2_PIX_FMT_H264));
  EXPECT_EQ("RG10", FourCcText(V4L2_PIX_FMT_SRGGB10));
  EXPECT_EQ("Y16", FourCcText(v4l2_fourcc('Y', '1', '6', ' ')));
  // Unprintable bytes become "?", whereas the trailing space above is dropped.
  EXPECT_EQ("A?B?", FourCcText(v4l2_fourcc('A', 0x01, 'B', 0xFF)));
}

}  // namespace
}  // namespace ombrix::media::v4l2
