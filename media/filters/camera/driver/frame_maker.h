// FrameMaker: makes the NULL camera's YUY2 frames of one size for one device. Per frame it cuts
// the view out of the pre-drawn scene, draws the moving ball, applies focus and sharpness and
// maps the pixels through the property tables; the frame stripe is written last, so the stripe is
// never touched by the properties. At the default settings this is about one copy of the frame.
// Tables are rebuilt only when the settings differ from the previous frame's. A picture may be
// made once and stamped several times (each pin stamps its own copy).
//
// Lifetime: created when a size is first needed (drawing the scene then), kept while that size
// is in use. Threads: one at a time (the streaming thread); it keeps scratch state.
#pragma once

#include <cstdint>

#include "media/filters/camera/driver/camera_settings.h"
#include "media/filters/camera/driver/luma_filters.h"
#include "media/filters/camera/driver/picture_tables.h"
#include "media/filters/camera/driver/scene.h"
#include "media/filters/camera/stripe/frame_stripe.h"

namespace ombrix::media::camera {

class FrameMaker {
 public:
  // width must be even.
  FrameMaker(int deviceIndex, int width, int height);

  int Width() const { return scene_.FrameWidth(); }
  int Height() const { return scene_.FrameHeight(); }
  std::size_t FrameBytes() const { return static_cast<std::size_t>(Width()) * Height() * 2; }

  // Makes the picture of frame number `sequence` into `out` (Width x Height), stripe excepted.
  void MakePicture(const CameraSettings& settings, std::uint32_t sequence, Yuy2View out);
  // MakePicture, then the stripe of `stamp`.
  void MakeFrame(const CameraSettings& settings, FrameStamp stamp, Yuy2View out);
  // Lights a copy of a picture as the flash does for a still (nothing when the flash is off).
  void LightStill(const CameraSettings& settings, Yuy2View still);
  // True when making the picture is a plain copy of the scene with the ball drawn on it (no zoom,
  // pan or tilt, no blur or sharpening, no tone change): making it again costs no more than
  // copying a made one.
  bool MakesByCopy(const CameraSettings& settings);

 private:
  void RefreshTables(const CameraSettings& settings);

  Scene scene_;
  LumaFilters filters_;
  bool haveTables_ = false;
  CameraSettings tablesFor_;
  LumaTable luma_;
  ChromaTable chroma_;
  LumaTable flash_;
};

// Writes the frame stripe of `stamp` over the bottom of a YUY2 frame.
void StampFrame(Yuy2View frame, FrameStamp stamp);

}  // namespace ombrix::media::camera
