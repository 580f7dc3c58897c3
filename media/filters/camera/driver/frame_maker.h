// FrameMaker: makes the NULL camera's YUY2 frames of one size for one device. Per frame it cuts
// the view out of the pre-drawn scene, draws the moving ball, applies focus and sharpness, maps
// the pixels through the property tables and writes the frame stripe last, so the stripe is
// never touched by the properties. At the default settings this is about one copy of the frame.
// Tables are rebuilt only when the settings differ from the previous frame's.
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

  // Makes frame `stamp` into `out` (Width x Height).
  void MakeFrame(const CameraSettings& settings, FrameStamp stamp, Yuy2View out);
  // Makes the still that goes with a frame already made: the frame's picture lit by the flash,
  // with the same stripe. `frame` and `out` are the maker's size and may not overlap.
  void MakeStill(const CameraSettings& settings, FrameStamp stamp, ConstYuy2View frame, Yuy2View out);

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

}  // namespace ombrix::media::camera
