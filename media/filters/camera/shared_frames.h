// SharedFrames: the pictures of the current frame, one per frame size in use, so that the pins
// of one camera deliver the same frame. The first pin to ask for a frame number fixes the property
// values it is made with (those of that moment). When making it is no more than a copy of the
// scene, each pin makes it straight into its own sample; otherwise the first pin makes it once and
// the others copy it. Each then gets the stripe of the asking pin's own sample, and a still is lit
// by the flash first.
//
// Lifetime: owned by the camera filter; holds the device's property state it reads; the scene of
// each size asked for is drawn once and kept.
// Threads: the pins' streaming threads; one lock guards the pictures and is held while a
// picture is made or copied (nothing outside the camera is called under it). Lock order: this
// lock, then the properties' lock (taken for the settings snapshot).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "media/filters/camera/driver/camera_properties.h"
#include "media/filters/camera/driver/frame_maker.h"
#include "media/filters/camera/video_capabilities.h"

namespace ombrix::media::camera {

enum class FrameUse { Stream, Still };

class SharedFrames {
 public:
  SharedFrames(int deviceIndex, std::shared_ptr<const CameraProperties> properties);

  // Draws the scene of the size of `format` now if it is not drawn yet, so the first frame of a
  // stream is not late (a 1920x1080 scene takes some tens of milliseconds).
  void Prepare(const VideoCapability& format);
  // Writes frame `frameNumber` of the size of `format` into `out` (FrameBytes(format) bytes),
  // stamped with `stamp`.
  void CopyFrame(const VideoCapability& format, std::int64_t frameNumber, FrameStamp stamp, FrameUse use,
                 std::uint8_t* out);

 private:
  struct Slot {
    std::unique_ptr<FrameMaker> maker;
    Yuy2Buffer picture;             // made only when making costs more than a copy
    std::int64_t frameNumber = -1;  // the frame settings belong to
    CameraSettings settings;
    bool pictureMade = false;  // picture holds frameNumber
  };
  Slot& SlotForLocked(int width, int height);

  const int deviceIndex_;
  const std::shared_ptr<const CameraProperties> properties_;  // never null
  std::mutex lock_;
  std::vector<Slot> slots_;  // guarded by lock_
};

}  // namespace ombrix::media::camera
