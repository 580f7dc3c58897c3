// The stripe of real camera frames read back after what happens to frames downstream: JPEG at a
// low quality, scaling down and up, and scaling to every other format's size.
#include <gtest/gtest.h>
#include <turbojpeg.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <memory>
#include <string>
#include <vector>

#include "tests/media/filters/camera/driver/frame_fixture.h"

namespace ombrix::media::camera {
namespace {

using namespace ombrix::media::camera::testing;

struct Size {
  int width, height;
};

// gtest finds this by argument-dependent lookup and shows the size in failure messages instead of
// raw bytes.
void PrintTo(const Size& s, std::ostream* os) { *os << s.width << "x" << s.height; }
std::string SizeName(const ::testing::TestParamInfo<Size>& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// Every size is even in both directions, which the YUY2 pixel pairs and the halving below rely on.
// Halving the smallest gives 88x72.
constexpr Size kFormats[] = {{640, 480}, {320, 240}, {176, 144}, {1280, 720}, {1920, 1080}};
// The sequence has its top bit set and the time is above the signed 32-bit maximum, so a stamp
// squeezed through a signed 32-bit value would not compare equal.
constexpr FrameStamp kStamp{0x9ABCDEF0u, 0x00C0FFEE11ll};

// A frame with properties moved, so the picture around the stripe is not the plain default one.
Yuy2Buffer CameraFrame(Size size) {
  FrameMaker maker(0, size.width, size.height);
  CameraSettings settings = CameraSettings::Defaults();
  settings[CameraProperty::Roll] = 10;
  settings[CameraProperty::Sharpness] = 100;
  Yuy2Buffer frame(size.width, size.height);
  maker.MakeFrame(settings, kStamp, frame.View());
  return frame;
}

// YUY2 through JPEG (4:2:2 planes in, RGB out) at `quality`.
std::vector<std::uint8_t> ThroughJpeg(const Yuy2Buffer& frame, int quality) {
  const int w = frame.Width(), h = frame.Height();
  // In 4:2:2 each chroma plane has half the width and the full height, hence half the luma's size.
  // Four YUY2 bytes hold Y0, U, Y1, V for two pixels, so with an even width the chroma index is
  // simply i / 2.
  std::vector<std::uint8_t> y(static_cast<std::size_t>(w) * h), u(y.size() / 2), v(y.size() / 2);
  for (int row = 0; row < h; ++row)
    for (int x = 0; x < w; x += 2) {
      const std::uint8_t* p = frame.View().Row(row) + 2 * x;
      const std::size_t i = static_cast<std::size_t>(row) * w + x;
      y[i] = p[0];
      y[i + 1] = p[2];
      u[i / 2] = p[1];
      v[i / 2] = p[3];
    }
  const unsigned char* planes[] = {y.data(), u.data(), v.data()};
  std::unique_ptr<void, int (*)(tjhandle)> compressor(tjInitCompress(), tjDestroy);
  // Starting from null with size 0 lets TurboJPEG allocate the output itself, which is why it is
  // released with tjFree below.
  unsigned char* jpeg = nullptr;
  unsigned long jpegSize = 0;
  // Null strides mean that the planes are packed without padding at the ends of rows.
  EXPECT_EQ(0, tjCompressFromYUVPlanes(compressor.get(), planes, w, nullptr, h, TJSAMP_422, &jpeg, &jpegSize,
                                       quality, 0));
  std::unique_ptr<void, int (*)(tjhandle)> decompressor(tjInitDecompress(), tjDestroy);
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
  EXPECT_EQ(0, tjDecompress2(decompressor.get(), jpeg, jpegSize, rgb.data(), w, w * 3, h, TJPF_RGB, 0));
  tjFree(jpeg);
  return rgb;
}

Yuy2Buffer Scaled(const Yuy2Buffer& frame, Size to) {
  Yuy2Buffer out(to.width, to.height);
  SwsContext* context = sws_getContext(frame.Width(), frame.Height(), AV_PIX_FMT_YUYV422, to.width, to.height,
                                       AV_PIX_FMT_YUYV422, SWS_BILINEAR, nullptr, nullptr, nullptr);
  const std::uint8_t* source[] = {frame.View().data};
  const int sourceStride[] = {static_cast<int>(frame.Stride())};
  std::uint8_t* target[] = {out.View().data};
  const int targetStride[] = {static_cast<int>(out.Stride())};
  // Passes the whole frame as one slice, from row 0 to its full height.
  sws_scale(context, source, sourceStride, 0, frame.Height(), target, targetStride);
  sws_freeContext(context);
  return out;
}

// The ASSERT leaves this helper when the stripe can't be read, so the stamp of a failed reading is
// never compared; what names the step in the message.
void ExpectStamp(const StripeReading& reading, const std::string& what) {
  ASSERT_TRUE(reading.ok()) << what << ": " << StripeErrorName(reading.error);
  EXPECT_EQ(reading.stamp, kStamp) << what;
}

class StripeSurvival : public ::testing::TestWithParam<Size> {};

TEST_P(StripeSurvival, ReadsFromTheFrameAsMade) { ExpectStamp(ReadStripe(CameraFrame(GetParam())), "frame"); }

TEST_P(StripeSurvival, ReadsAfterJpegAtQuality25) {
  const Size s = GetParam();
  const std::vector<std::uint8_t> rgb = ThroughJpeg(CameraFrame(s), 25);
  // The decoder wrote tightly packed RGB, so a row is three bytes per pixel, and the reader is
  // told the pixel layout to match.
  ExpectStamp(ReadFrameStripe({rgb.data(), s.width, s.height, s.width * 3, StripePixels::Rgb24}), "jpeg");
}

TEST_P(StripeSurvival, ReadsAfterScalingToHalfSizeAndBack) {
  const Size s = GetParam();
  const Yuy2Buffer half = Scaled(CameraFrame(s), {s.width / 2, s.height / 2});
  ExpectStamp(ReadStripe(half), "half size");
  // Scales the half-size frame up again, not the original, so the detail lost on the way down
  // stays lost.
  ExpectStamp(ReadStripe(Scaled(half, s)), "half size and back");
}

TEST_P(StripeSurvival, ReadsAfterScalingToEveryOtherFormatAndThePreviewWindow) {
  const Yuy2Buffer frame = CameraFrame(GetParam());
  // The list includes the frame's own size, so each format goes through six scalings. The hardest
  // is 1920x1080 to 160x120, which shrinks the stripe 12 times across and 9 times down.
  for (const Size to : {kFormats[0], kFormats[1], kFormats[2], kFormats[3], kFormats[4], Size{160, 120}})
    ExpectStamp(ReadStripe(Scaled(frame, to)), std::to_string(to.width) + "x" + std::to_string(to.height));
}

INSTANTIATE_TEST_SUITE_P(Formats, StripeSurvival, ::testing::ValuesIn(kFormats), SizeName);

}  // namespace
}  // namespace ombrix::media::camera
