/*
 * Checks what each camera property does to the picture, by making frames with one setting moved
 * and comparing them with frames at the defaults. Movement of the view is checked pixel by pixel
 * against a shifted or scaled default frame, while changes of tone and colour are checked by means
 * over a region. The comparisons keep to the part above the stripe, since the stripe carries the
 * frame's stamp and would differ for its own reasons. The parameterised suite at the end runs over
 * the properties, for streamed frames and stills.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/media/filters/camera/driver/frame_fixture.h"

namespace ombrix::media::camera {
namespace {

using namespace ombrix::media::camera::testing;
using P = CameraProperty;

// Both sizes divide by ten, so the pan and tilt shifts are whole pixels (32 and 24) and frames can
// be compared exactly.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

class Picture : public ::testing::Test {
 protected:
  FrameMaker maker{0, kWidth, kHeight};
  const CameraSettings defaults = CameraSettings::Defaults();
  const Region picture = PictureRegion(kWidth, kHeight);
};

TEST_F(Picture, BrightnessRaisesAndLowersTheMeanLuma) {
  const double normal = MeanLuma(Frame(maker, defaults), picture);
  EXPECT_GT(MeanLuma(Frame(maker, With(P::Brightness, 40)), picture), normal + 20);
  EXPECT_LT(MeanLuma(Frame(maker, With(P::Brightness, -40)), picture), normal - 20);
}

TEST_F(Picture, PanMovesTheSceneSideways) {
  // Pan 36 of 180 moves the view a fifth of its travel, which is half the frame width.
  const int shift = kWidth / 10;
  const Yuy2Buffer centred = Frame(maker, defaults);
  const Yuy2Buffer panned = Frame(maker, With(P::Pan, 36));
  // Below the ball, which stays in front of the camera.
  const Region lower{0, kHeight / 2, kWidth - shift, StripeTop(kHeight)};
  // Guards the loop below, which a scene that is uniform from side to side would pass even if pan
  // did nothing.
  EXPECT_GT(MeanDifference(centred, panned, lower), 5) << "pan left the picture as it was";
  // The region stops 32 pixels short of the right edge, so x + shift reaches 319 at most and stays
  // inside the row.
  for (int y = lower.y0; y < lower.y1; ++y)
    for (int x = lower.x0; x < lower.x1; ++x)
      ASSERT_EQ(panned.View().Row(y)[2 * x], centred.View().Row(y)[2 * (x + shift)]) << x << "," << y;
}

TEST_F(Picture, TiltUpShowsWhatIsAboveTheView) {
  const int shift = kHeight / 10;  // 36 of 180, of a travel of half the height
  const Yuy2Buffer level = Frame(maker, defaults);
  const Yuy2Buffer tilted = Frame(maker, With(P::Tilt, 36));
  // Tilting up moves the scene down the frame, so row y shows what was at y - 24. Starting at row
  // 144 keeps the source row at 120 or below, in the half that the pan test also uses to stay
  // clear of the ball.
  for (int y = kHeight / 2 + shift; y < StripeTop(kHeight); ++y)
    for (int x = 0; x < kWidth; ++x)
      ASSERT_EQ(tilted.View().Row(y)[2 * x], level.View().Row(y - shift)[2 * x]) << x << "," << y;
}

TEST_F(Picture, ZoomMagnifiesTheMiddleOfTheView) {
  const Yuy2Buffer wide = Frame(maker, defaults);
  // The default zoom is 100, so 200 is 2x. Pixel (319, 144) then comes from (80 + 159, 60 + 72) =
  // (239, 132); halving in integers makes each source pixel serve two neighbours.
  const Yuy2Buffer zoomed = Frame(maker, With(P::Zoom, 200));
  // At 2x, frame pixel (x, y) shows what the unzoomed frame has at (W/4 + x/2, H/4 + y/2). Rows
  // from 0.6 H on are clear of the ball in both.
  for (int y = kHeight * 6 / 10; y < StripeTop(kHeight); ++y)
    for (int x = 0; x < kWidth; ++x)
      ASSERT_EQ(zoomed.View().Row(y)[2 * x], wide.View().Row(kHeight / 4 + y / 2)[2 * (kWidth / 4 + x / 2)])
          << x << "," << y;
}

TEST_F(Picture, ConsecutiveFramesDifferAndTheSameFrameIsMadeAlike) {
  const Yuy2Buffer first = Frame(maker, defaults, 10);
  const Yuy2Buffer again = Frame(maker, defaults, 10);
  const Yuy2Buffer next = Frame(maker, defaults, 11);
  // A mean difference of exactly 0 means every luma and chroma byte is equal, so a frame depends
  // on nothing but its settings and stamp.
  EXPECT_EQ(MeanDifference(first, again, picture), 0);
  EXPECT_GT(MeanDifference(first, next, picture), 0);
}

TEST(SceneOfEachDevice, DiffersBetweenDeviceIndexes) {
  FrameMaker first(0, kWidth, kHeight);
  FrameMaker second(1, kWidth, kHeight);
  EXPECT_GT(MeanDifference(Frame(first, CameraSettings::Defaults()), Frame(second, CameraSettings::Defaults()),
                           PictureRegion(kWidth, kHeight)),
            10);
}

// One property and the value it is moved to; the others keep their defaults.
struct ChangeCase {
  CameraProperty property;
  LONG value;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
  *os << static_cast<int>(c.property) << "=" << c.value;
}

// Test names may hold only letters, digits and underscores, so a minus sign is spelt out:
// Brightness at -30 becomes "Brightness_minus30". kNames is indexed by the enum's value and must
// keep the order of CameraProperty.
std::string CaseName(const ::testing::TestParamInfo<ChangeCase>& info) {
  static constexpr const char* kNames[] = {"Brightness", "Contrast", "Hue",   "Saturation", "Sharpness", "Gamma",
                                           "WhiteBalance", "Backlight", "Pan", "Tilt",       "Roll",      "Zoom",
                                           "Exposure",   "Iris",      "Focus", "Flash"};
  const LONG value = info.param.value;
  return std::string(kNames[static_cast<int>(info.param.property)]) + (value < 0 ? "_minus" : "_") +
         std::to_string(value < 0 ? -value : value);
}

// Every property, moved away from its default both ways where it can be, changes the picture;
// flash changes the still only. The stripe reads back in every case.
class PropertyChange : public ::testing::TestWithParam<ChangeCase> {
 protected:
  FrameMaker maker{0, kWidth, kHeight};
};

TEST_P(PropertyChange, ChangesThePictureAndLeavesTheStripeReadable) {
  const CameraSettings changed = With(GetParam().property, GetParam().value);
  const Region picture = PictureRegion(kWidth, kHeight);
  // All four pictures use sequence 3, so the scene's own movement can't pass for an effect of the
  // property.
  const Yuy2Buffer before = Frame(maker, CameraSettings::Defaults(), 3);
  const Yuy2Buffer after = Frame(maker, changed, 3);
  const Yuy2Buffer stillBefore = Still(maker, CameraSettings::Defaults(), 3);
  const Yuy2Buffer stillAfter = Still(maker, changed, 3);
  // Flash acts in LightStill, which only Still calls, so the streamed frames must be identical and
  // the still brighter.
  if (GetParam().property == P::Flash) {
    EXPECT_EQ(MeanDifference(before, after, picture), 0) << "the flash lit a streamed frame";
    EXPECT_GT(MeanLuma(stillAfter, picture), MeanLuma(stillBefore, picture) + 5);
  } else {
    EXPECT_GT(MeanDifference(before, after, picture), 0.5);
    EXPECT_EQ(MeanDifference(after, stillAfter, picture), 0) << "without flash the still is the frame";
  }
  for (const Yuy2Buffer* frame : {&after, &stillAfter}) {
    const StripeReading reading = ReadStripe(*frame);
    ASSERT_TRUE(reading.ok()) << StripeErrorName(reading.error);
    // The time is the sequence times 333333, here 999999. The stills are stamped after they are
    // lit, so the stripe must read back from them as well.
    EXPECT_EQ(reading.stamp, (FrameStamp{3, 3 * 333333ll}));
  }
}

// A property whose default is at one end of its range gets one case, such as Zoom, which starts at
// its minimum of 100. A new case needs a distinct property and value, as the two form its name.
INSTANTIATE_TEST_SUITE_P(
    EveryProperty, PropertyChange,
    ::testing::Values(ChangeCase{P::Brightness, 30}, ChangeCase{P::Brightness, -30}, ChangeCase{P::Contrast, 0},
                      ChangeCase{P::Contrast, 200}, ChangeCase{P::Hue, 90}, ChangeCase{P::Hue, -90},
                      ChangeCase{P::Saturation, 0}, ChangeCase{P::Saturation, 200}, ChangeCase{P::Sharpness, 0},
                      ChangeCase{P::Sharpness, 100}, ChangeCase{P::Gamma, 50}, ChangeCase{P::Gamma, 300},
                      ChangeCase{P::WhiteBalance, 2800}, ChangeCase{P::WhiteBalance, 6500},
                      ChangeCase{P::BacklightCompensation, 8}, ChangeCase{P::Pan, -180}, ChangeCase{P::Pan, 180},
                      ChangeCase{P::Tilt, -180}, ChangeCase{P::Tilt, 180}, ChangeCase{P::Roll, 30},
                      ChangeCase{P::Roll, -180}, ChangeCase{P::Zoom, 400}, ChangeCase{P::Exposure, -10},
                      ChangeCase{P::Exposure, 0}, ChangeCase{P::Iris, 14}, ChangeCase{P::Iris, 160},
                      ChangeCase{P::Focus, 0}, ChangeCase{P::Focus, 100}, ChangeCase{P::Flash, 100}),
    CaseName);

}  // namespace
}  // namespace ombrix::media::camera
