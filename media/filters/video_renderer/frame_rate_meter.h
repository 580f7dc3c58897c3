// FrameRateMeter: the rate at which frames were shown, measured over a sliding window of time.
//
// Lifetime: a member of the renderer's statistics. Threads: none of its own; the owner
// serialises calls.
#pragma once

#include <chrono>
#include <deque>

namespace ombrix::media {

class FrameRateMeter {
 public:
  using Clock = std::chrono::steady_clock;

  explicit FrameRateMeter(Clock::duration window = std::chrono::seconds(1)) : window_(window) {}

  void FrameShown(Clock::time_point at);
  // Hundredths of a frame per second, from the frames shown in the window that ends at now:
  // (frames - 1) over the time from the first to the last of them. 0 with fewer than two.
  int RateHundredths(Clock::time_point now) const;
  void Reset() { shown_.clear(); }

 private:
  Clock::duration window_;
  std::deque<Clock::time_point> shown_;  // oldest first, none older than the window
};

}  // namespace ombrix::media
