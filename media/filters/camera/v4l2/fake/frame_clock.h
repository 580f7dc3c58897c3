// FrameClock: a camera's frame times while it streams. Frame k (k = 0, 1, 2...) is due one
// interval after the previous one, the first one interval after the stream started, all on
// CLOCK_MONOTONIC: the times buffers are stamped with.
//
// FrameThread: runs a streaming camera in real time on its own thread, calling a tick for each
// frame when it is due. A thread that falls behind (a loaded machine) catches up by a few frames;
// frames later than that are skipped, as a camera's frames are lost when the host is too slow, so
// their sequence numbers go missing.
// Lifetime: the thread runs from construction until Stop, the tick's false, or destruction (which
// stops and joins). Threads: Stop from any thread; destruction from any thread but the tick's.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace ombrix::media::v4l2::fake {

// Nanoseconds on CLOCK_MONOTONIC.
int64_t MonotonicNow();

struct FrameClock {
  int64_t startNs = 0;
  int64_t intervalNs = 1;
  int64_t DueNs(uint64_t frame) const { return startNs + static_cast<int64_t>(frame + 1) * intervalNs; }
};

class FrameThread {
 public:
  // tick(frame) runs for frame 0, 1, 2... at each frame's due time; it returns false to end the
  // thread.
  FrameThread(FrameClock clock, std::function<bool(uint64_t frame)> tick);
  ~FrameThread();
  FrameThread(const FrameThread&) = delete;
  FrameThread& operator=(const FrameThread&) = delete;

  // Asks the thread to end; returns at once.
  void Stop();

 private:
  // Frames more than this late are skipped rather than caught up.
  static constexpr uint64_t kMaxCatchUp = 3;

  void Run();
  // Waits until the frame is due; false when asked to stop first.
  bool WaitFor(uint64_t frame);

  const FrameClock clock_;
  const std::function<bool(uint64_t)> tick_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;  // last: starts once the rest is ready
};

}  // namespace ombrix::media::v4l2::fake
