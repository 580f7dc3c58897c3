// DroppedFrames: what IAMDroppedFrames reports for the capture stream: frames delivered, frames
// dropped (downstream had no free buffer, or a real camera lost them), and the numbers of the
// most recent drops.
// Owned by the filter; reset when the capture pin starts from stopped. Thread-safe (one lock,
// never held while calling out).
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>

#include "platform/win/types.h"

namespace ombrix::media::camera {

class DroppedFrames {
 public:
  static constexpr std::size_t kHistory = 256;

  void Reset();
  void CountDelivered();
  void CountDropped(std::int64_t frameNumber);
  // `count` frames numbered from `first` on, at once.
  void CountDroppedRun(std::int64_t first, std::int64_t count);

  LONG Dropped() const;
  LONG NotDropped() const;
  // Copies up to `size` of the most recent dropped frame numbers, oldest first; *copied gets
  // how many. E_POINTER for null outputs; E_INVALIDARG for a negative size.
  HRESULT History(LONG size, LONG* frames, LONG* copied) const;

 private:
  mutable std::mutex lock_;
  LONG dropped_ = 0;
  LONG delivered_ = 0;
  std::deque<LONG> recent_;
};

}  // namespace ombrix::media::camera
