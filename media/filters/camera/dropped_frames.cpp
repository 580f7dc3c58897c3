/*
 * Keeps running totals of delivered and dropped frames, plus a queue of recent drop numbers that
 * grows at the back and is trimmed at the front. Single drops pass through the run path, so the
 * trimming is done in one place.
 */
#include "media/filters/camera/dropped_frames.h"

#include <algorithm>

namespace ombrix::media::camera {

void DroppedFrames::Reset() {
  std::lock_guard guard(lock_);
  dropped_ = delivered_ = 0;
  recent_.clear();
}

void DroppedFrames::CountDelivered() {
  std::lock_guard guard(lock_);
  ++delivered_;
}

void DroppedFrames::CountDropped(std::int64_t frameNumber) { CountDroppedRun(frameNumber, 1); }

void DroppedFrames::CountDroppedRun(std::int64_t first, std::int64_t count) {
  if (count <= 0) return;
  // Only the last kHistory numbers can be kept, however long the run.
  const std::int64_t kept = std::min<std::int64_t>(count, kHistory);
  std::lock_guard guard(lock_);
  dropped_ += static_cast<LONG>(count);
  // Skips numbers that would be trimmed at once. A run of 300 from 1000 keeps 256, so it pushes
  // 1044 to 1299, while the total still grows by 300.
  for (std::int64_t number = first + count - kept; number < first + count; ++number)
    recent_.push_back(static_cast<LONG>(number));
  while (recent_.size() > kHistory) recent_.pop_front();
}

LONG DroppedFrames::Dropped() const {
  std::lock_guard guard(lock_);
  return dropped_;
}

LONG DroppedFrames::NotDropped() const {
  std::lock_guard guard(lock_);
  return delivered_;
}

HRESULT DroppedFrames::History(LONG size, LONG* frames, LONG* copied) const {
  if (!frames || !copied) return E_POINTER;
  if (size < 0) return E_INVALIDARG;
  std::lock_guard guard(lock_);
  // Asking for 10 with 3 stored copies 3 and leaves the rest of the array untouched.
  const std::size_t count = std::min(static_cast<std::size_t>(size), recent_.size());
  std::copy(recent_.end() - static_cast<std::ptrdiff_t>(count), recent_.end(), frames);
  *copied = static_cast<LONG>(count);
  return S_OK;
}

}  // namespace ombrix::media::camera
