// FrameRecorder: a FrameSink for the tests that keeps what each frame said (and the first frame's
// bytes), and lets the test wait, with a time-out, for a number of frames or for the stream's
// end. Threads: the stream calls it on its thread; the test reads it on its own (one lock).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "media/filters/camera/v4l2/frame_sink.h"

namespace ombrix::media::v4l2::testing {

struct FrameRecord {
  std::uint32_t sequence;
  std::uint32_t lostBefore;
  std::uint64_t framesLost;
  std::uint64_t framesDropped;
  REFERENCE_TIME captureTime;
  std::size_t yuy2Bytes;
  std::vector<std::uint8_t> cameraJpeg;
  std::vector<std::uint8_t> wholeJpeg;
};

struct StreamEndRecord {
  StreamEnd end;
  int error;
};

class FrameRecorder final : public FrameSink {
 public:
  static constexpr std::chrono::seconds kPatience{10};

  void OnFrame(const CapturedFrame& frame) override {
    std::lock_guard guard(lock_);
    frames_.push_back({frame.sequence, frame.lostBefore, frame.framesLost, frame.framesDropped, frame.captureTime,
                       frame.yuy2.size(), {frame.cameraJpeg.begin(), frame.cameraJpeg.end()},
                       {frame.wholeJpeg.begin(), frame.wholeJpeg.end()}});
    if (firstPicture_.empty()) firstPicture_.assign(frame.yuy2.begin(), frame.yuy2.end());
    changed_.notify_all();
  }
  void OnFrameDropped(FrameDrop reason, std::uint32_t sequence) override {
    std::lock_guard guard(lock_);
    drops_.emplace_back(reason, sequence);
    changed_.notify_all();
  }
  void OnStreamEnded(StreamEnd end, int error) override {
    std::lock_guard guard(lock_);
    ends_.push_back({end, error});
    changed_.notify_all();
  }

  // True once `count` frames (delivered and dropped together when `countDrops`) have come.
  bool WaitForFrames(std::size_t count, bool countDrops = false) {
    std::unique_lock lock(lock_);
    return changed_.wait_for(lock, kPatience, [&] { return frames_.size() + (countDrops ? drops_.size() : 0) >= count; });
  }
  bool WaitForEnd() {
    std::unique_lock lock(lock_);
    return changed_.wait_for(lock, kPatience, [&] { return !ends_.empty(); });
  }

  std::vector<FrameRecord> Frames() const {
    std::lock_guard guard(lock_);
    return frames_;
  }
  std::vector<std::pair<FrameDrop, std::uint32_t>> Drops() const {
    std::lock_guard guard(lock_);
    return drops_;
  }
  std::vector<StreamEndRecord> Ends() const {
    std::lock_guard guard(lock_);
    return ends_;
  }
  std::vector<std::uint8_t> FirstPicture() const {
    std::lock_guard guard(lock_);
    return firstPicture_;
  }

 private:
  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::vector<FrameRecord> frames_;
  std::vector<std::pair<FrameDrop, std::uint32_t>> drops_;
  std::vector<StreamEndRecord> ends_;
  std::vector<std::uint8_t> firstPicture_;
};

}  // namespace ombrix::media::v4l2::testing
