// FramePresenter: turns one sample's picture into the frame a video window shows, already in the
// display's own pixel layout (ui::Frame), so the view only copies it: the picture scaled into the
// destination rectangle, black around it, the frame as large as the window.
// A picture shown at its own size inside the window is converted straight into its place, one pass
// over it. Any other is converted once at its own size and scaled bilinearly into its place; only
// the part inside the window is scaled. Frames are recycled once the view and the frame store have
// let them go.
//
// Lifetime: owned by the renderer. Threads: the streaming thread only (one at a time).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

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
  bool ScaleInto(const PictureFormat& format, const ConstPicture& picture, const RECT& destination, const RECT& shown,
                 ui::Frame& frame);

  std::vector<std::shared_ptr<ui::Frame>> frames_;
  std::vector<std::uint32_t> unscaled_;  // the picture at its own size, on its way to being scaled
};

}  // namespace ombrix::media
