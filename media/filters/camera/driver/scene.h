// The NULL camera's scene: a picture twice the frame's width and height, drawn once per device
// index and frame size, from which every frame is cut. At the default view the frame shows its
// middle quarter 1:1 (colour bars, a grey ramp, shapes and a grid); pan, tilt, zoom and roll move
// and crop the view over the rest (larger shapes, a checkerboard). Each device index draws its own
// background colour, bar order and a row of index + 1 dots, so two cameras tell apart.
//
// Immutable after construction, so one scene may be read by any number of threads.
#pragma once

#include "media/filters/camera/driver/yuy2_image.h"

namespace ombrix::media::camera {

class Scene {
 public:
  // frameWidth must be even; both sizes positive.
  Scene(int deviceIndex, int frameWidth, int frameHeight);

  int FrameWidth() const { return frameWidth_; }
  int FrameHeight() const { return frameHeight_; }
  ConstYuy2View Picture() const { return picture_.View(); }

 private:
  void Draw();
  void DrawBackground();
  void DrawSurroundings();
  void DrawDefaultView();

  int deviceIndex_;
  int frameWidth_;
  int frameHeight_;
  Yuy2Buffer picture_;
};

}  // namespace ombrix::media::camera
