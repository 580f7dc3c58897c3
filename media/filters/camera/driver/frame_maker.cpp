/*
 * Chains the picture steps for one frame size: sample the scene, draw the ball, filter the luma,
 * map through the tables, and stamp last. The three tables are cached with the settings they were
 * built for, and each method that uses them calls RefreshTables first.
 */
#include "media/filters/camera/driver/frame_maker.h"

#include <cstdlib>

#include "media/filters/camera/driver/moving_ball.h"
#include "media/filters/camera/driver/property_table.h"
#include "media/filters/camera/driver/view_sampler.h"

namespace ombrix::media::camera {
namespace {

using P = CameraProperty;

// Each focus step away from the scene's distance widens the blur by a thousandth of the height.
int BlurRadius(const CameraSettings& settings, int height) {
  const int steps = std::abs(settings[P::Focus] - RowOf(P::Focus).defaultValue);
  if (steps == 0) return 0;
  // Integer division would lose small steps, so any defocus gives at least radius 1: 20 steps at
  // height 480 give 9, while 3 steps at height 240 give 0, raised to 1.
  return std::max(steps * height / 1000, 1);
}

// Sharpness around its neutral middle, as the unsharp mask's amount (-256 .. 256).
int SharpenAmount(const CameraSettings& settings) {
  const PropertyRow& row = RowOf(P::Sharpness);
  const int half = (row.max - row.min) / 2;
  // With a half range of 50, a setting 25 above the default gives 25 * 256 / 50 = 128. The ends
  // reach -256 and 256 only if the default lies in the middle of the range.
  return (settings[P::Sharpness] - row.defaultValue) * 256 / half;
}

}  // namespace

void StampFrame(Yuy2View frame, FrameStamp stamp) {
  WriteFrameStripe({frame.data, frame.width, frame.height, frame.stride, StripePixels::Yuy2}, stamp);
}

FrameMaker::FrameMaker(int deviceIndex, int width, int height) : scene_(deviceIndex, width, height) {}

void FrameMaker::RefreshTables(const CameraSettings& settings) {
  // tablesFor_ starts as all zeros, so without haveTables_ a first call with all-zero settings
  // would pass for a match and use tables that were never built.
  if (haveTables_ && settings == tablesFor_) return;
  luma_ = BuildLumaTable(settings);
  chroma_ = BuildChromaTable(settings);
  flash_ = BuildFlashTable(settings);
  tablesFor_ = settings;
  haveTables_ = true;
}

void FrameMaker::MakePicture(const CameraSettings& settings, std::uint32_t sequence, Yuy2View out) {
  RefreshTables(settings);
  SampleView(scene_, ViewFor(settings, Width(), Height()), out);
  // The ball goes in before the filters and tables, so it is blurred, sharpened and toned like the
  // scene behind it.
  DrawMovingBall(out, sequence);
  filters_.BoxBlur(out, BlurRadius(settings, Height()));
  filters_.Sharpen(out, SharpenAmount(settings));
  ApplyTables(out, luma_, chroma_);
}

bool FrameMaker::MakesByCopy(const CameraSettings& settings) {
  RefreshTables(settings);
  const ViewGeometry view = ViewFor(settings, Width(), Height());
  return view.angle == 0 && view.scale == 1 && BlurRadius(settings, Height()) == 0 && SharpenAmount(settings) == 0 &&
         luma_.identity && chroma_.identity;
}

void FrameMaker::MakeFrame(const CameraSettings& settings, FrameStamp stamp, Yuy2View out) {
  MakePicture(settings, stamp.sequence, out);
  StampFrame(out, stamp);
}

void FrameMaker::LightStill(const CameraSettings& settings, Yuy2View still) {
  // The still may come from a picture made under other settings, so flash_ has to be brought up to
  // date here as well.
  RefreshTables(settings);
  ApplyTables(still, flash_, ChromaTable{});
}

}  // namespace ombrix::media::camera
