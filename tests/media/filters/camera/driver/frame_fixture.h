// Frames of the NULL camera driver for tests, and measures over regions of their luma.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "media/filters/camera/driver/camera_settings.h"
#include "media/filters/camera/driver/frame_maker.h"
#include "media/filters/camera/driver/property_table.h"

namespace ombrix::media::camera::testing {

struct Region {
  int x0, y0, x1, y1;
};

// The part of a frame above the stripe.
inline Region PictureRegion(int width, int height) { return {0, 0, width, StripeTop(height)}; }

inline double MeanLuma(const Yuy2Buffer& frame, Region r) {
  const ConstYuy2View view = frame.View();
  double sum = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) sum += view.Row(y)[2 * x];
  return sum / ((r.x1 - r.x0) * static_cast<double>(r.y1 - r.y0));
}

// Mean absolute difference of all bytes (luma and chroma) of a region of two frames.
inline double MeanDifference(const Yuy2Buffer& a, const Yuy2Buffer& b, Region r) {
  double sum = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = 2 * r.x0; x < 2 * r.x1; ++x) sum += std::abs(a.View().Row(y)[x] - b.View().Row(y)[x]);
  return sum / (2.0 * (r.x1 - r.x0) * (r.y1 - r.y0));
}

inline Yuy2Buffer Frame(FrameMaker& maker, const CameraSettings& settings, std::uint32_t sequence = 0) {
  Yuy2Buffer frame(maker.Width(), maker.Height());
  maker.MakeFrame(settings, {sequence, sequence * 333333ll}, frame.View());
  return frame;
}

inline Yuy2Buffer Still(FrameMaker& maker, const CameraSettings& settings, std::uint32_t sequence = 0) {
  const Yuy2Buffer frame = Frame(maker, settings, sequence);
  Yuy2Buffer still(maker.Width(), maker.Height());
  CopyPicture(frame.View(), still.View());
  maker.LightStill(settings, still.View());
  StampFrame(still.View(), {sequence, sequence * 333333ll});
  return still;
}

inline CameraSettings With(CameraProperty property, LONG value) {
  CameraSettings settings = CameraSettings::Defaults();
  settings[property] = value;
  return settings;
}

inline StripeReading ReadStripe(const Yuy2Buffer& frame) {
  return ReadFrameStripe({frame.View().data, frame.Width(), frame.Height(), frame.Stride(), StripePixels::Yuy2});
}

}  // namespace ombrix::media::camera::testing
