// FramePresenter: turns one sample's picture into the RGB frame a video window shows: the picture
// scaled into the destination rectangle, black around it, the frame as large as the window.
// When the destination lies inside the window (the usual case, a letterboxed picture included)
// the picture is scaled and converted once, straight into its place in the frame. Frames are
// recycled once the view and the frame store have let them go.
//
// Lifetime: owned by the renderer. Threads: the streaming thread only (one at a time).
#pragma once

#include <memory>
#include <vector>

#include "media/filters/color_converter/frame_converter.h"
#include "media/filters/color_converter/video_format/video_format.h"
#include "platform/ui/view.h"

namespace ombrix::media {

struct PresentGeometry {
  int windowWidth = 0;
  int windowHeight = 0;
  RECT destination{};  // in the window's client coordinates; may reach outside it
};

struct ComposedFrame {
  std::shared_ptr<const ui::Frame> frame;  // empty when there is nothing to show
  bool failed = false;                     // the picture did not convert
};

class FramePresenter {
 public:
  ComposedFrame Compose(const VideoPicture& source, const ConstPicture& picture, const PresentGeometry& geometry);

 private:
  // A frame of this size that nobody else holds any more, or a new one.
  std::shared_ptr<ui::Frame> FreeFrame(int width, int height);
  FrameConverter* ConverterFor(const PictureFormat& from, const PictureFormat& to);

  std::unique_ptr<FrameConverter> converter_;
  std::vector<std::shared_ptr<ui::Frame>> frames_;
  std::vector<std::uint8_t> scaled_;  // the picture at the destination size, for a destination outside the window
};

}  // namespace ombrix::media
