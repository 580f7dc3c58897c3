/*
 * Serves each frame request from a slot kept per picture size, holding the scene's maker, the
 * settings of its current frame and, where needed, the finished picture. Pin-specific changes go
 * only into the caller's buffer, never into the slot.
 */
#include "media/filters/camera/shared_frames.h"

#include <utility>

namespace ombrix::media::camera {

SharedFrames::SharedFrames(int deviceIndex, std::shared_ptr<const CameraProperties> properties)
    : deviceIndex_(deviceIndex), properties_(std::move(properties)) {}

// Call with lock_ held and drop the reference before unlocking: adding a slot may move the others.
SharedFrames::Slot& SharedFrames::SlotForLocked(int width, int height) {
  for (Slot& slot : slots_)
    if (slot.maker->Width() == width && slot.maker->Height() == height) return slot;
  Slot& slot = slots_.emplace_back();
  slot.maker = std::make_unique<FrameMaker>(deviceIndex_, width, height);
  slot.picture = Yuy2Buffer(width, height);
  return slot;
}

void SharedFrames::Prepare(const VideoCapability& format) {
  std::lock_guard guard(lock_);
  SlotForLocked(format.width, format.height);
}

void SharedFrames::CopyFrame(const VideoCapability& format, std::int64_t frameNumber, FrameStamp stamp, FrameUse use,
                             std::uint8_t* out) {
  const Yuy2View target{out, format.width, format.height, static_cast<std::ptrdiff_t>(format.width) * 2};
  std::lock_guard guard(lock_);
  Slot& slot = SlotForLocked(format.width, format.height);
  // Any differing number starts a new frame, even a lower one. A fresh slot holds -1, so frame 0
  // takes its snapshot too.
  if (slot.frameNumber != frameNumber) {
    slot.frameNumber = frameNumber;
    slot.settings = properties_->Snapshot();
    slot.pictureMade = false;
  }
  const auto sequence = static_cast<std::uint32_t>(frameNumber);
  if (slot.maker->MakesByCopy(slot.settings)) {
    slot.maker->MakePicture(slot.settings, sequence, target);
  } else {
    if (!slot.pictureMade) {
      slot.maker->MakePicture(slot.settings, sequence, slot.picture.View());
      slot.pictureMade = true;
    }
    CopyPicture(slot.picture.View(), target);
  }
  // Lit after the copy, so slot.picture stays unlit for other pins, and before the stamp, so the
  // flash cannot alter the stripe's levels.
  if (use == FrameUse::Still) slot.maker->LightStill(slot.settings, target);
  StampFrame(target, stamp);
}

}  // namespace ombrix::media::camera
