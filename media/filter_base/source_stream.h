// SourceStream: an output pin with its own streaming thread, for filters that produce data
// (cameras, audio capture). While the filter runs, the thread takes a buffer, has the filter fill
// it (FillSample) and delivers it, one frame per FrameInterval, paced by the filter's reference
// clock and stamped in stream time: frame n of a run covers [n * interval, (n + 1) * interval),
// its media time is [n, n + 1). A stream that falls behind the clock skips ahead to the clock
// rather than sending a burst. Without a clock it runs free, as fast as the buffers come back.
// While paused the thread waits; no frame is made.
//
// Pacing: PerFrame asks the clock for one advise per frame. Periodic, for sources that make frames
// at a fixed rate, asks it once per run (AdvisePeriodic at the frame interval) and waits for each
// tick, so the clock's timer and the stream wake once per frame each and nothing in between; when
// the stream skips ahead it asks again from the new frame time. Frame times are the same either way.
//
// A subclass overrides FillSample (and FrameInterval when the connection type is not video).
// With BufferPolicy::DropWhenFull a frame whose buffer is not free at once is dropped
// (OnFrameDropped) instead of stalling the thread.
// Lifetime: owned by its filter. The thread starts when the filter leaves Stopped and ends, joined,
// before Stop returns; a filter must be stopped before its last reference goes (the graph does
// that). Stop the filters downstream first or alongside: the thread may be inside Deliver.
// Threads: FillSample and OnFrameDropped run on the streaming thread; never call Stop from them.
// The thread lock guards the run flags only.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "media/filter_base/kernel_event.h"
#include "media/filter_base/output_pin.h"

namespace ombrix::media {

class SourceStream : public OutputPin {
 public:
  enum class BufferPolicy { Wait, DropWhenFull };
  enum class Pacing { PerFrame, Periodic };
  struct Frame {
    LONGLONG index;        // from 0 at each start from Stopped
    REFERENCE_TIME start;  // stream time
    REFERENCE_TIME stop;
  };

  SourceStream(BaseFilter& filter, std::u16string name, OutputPinOptions options = {},
               BufferPolicy policy = BufferPolicy::Wait, Pacing pacing = Pacing::PerFrame);
  ~SourceStream() override;

  HRESULT Active() override;
  void RunningChanged(bool running) override;
  void Inactive() override;

  LONGLONG FramesDelivered() const { return delivered_.load(); }
  LONGLONG FramesDropped() const { return dropped_.load(); }

 protected:
  // Fills sample's buffer and actual length; the times, media times and sync point are set
  // already and may be changed. S_OK delivers the sample, S_FALSE skips this frame, a failure
  // ends the stream until the next start and sends EC_ERRORABORT with the result.
  virtual HRESULT FillSample(IMediaSample* sample, const Frame& frame) = 0;
  // 100-ns units per frame, read once per start: the connection's VIDEOINFOHEADER AvgTimePerFrame,
  // else 1/30 s.
  virtual REFERENCE_TIME FrameInterval() const;
  virtual void OnFrameDropped(const Frame& /*frame*/) {}

 private:
  void ThreadMain();
  // False once the stream is to end.
  bool WaitUntilRunning();
  bool IsStillRunning();
  // False when a state change came first (the frame is then not due yet).
  bool WaitUntilDue(IReferenceClock* clock, REFERENCE_TIME due);
  // Makes frames on the clock's periodic ticks until the run is interrupted; index and due go on.
  // False, having made nothing, when the clock will not tick.
  bool RunPeriodic(IReferenceClock* clock, LONGLONG& index, REFERENCE_TIME& due, REFERENCE_TIME interval);
  // False when the stream failed (it then waits for the next start).
  bool ProduceFrame(const Frame& frame);

  const BufferPolicy policy_;
  const Pacing pacing_;
  KernelEvent due_{KernelEvent::Reset::Auto};   // the clock's advise, or its periodic tick
  KernelEvent wake_{KernelEvent::Reset::Auto};  // a state change
  std::atomic<LONGLONG> delivered_{0};
  std::atomic<LONGLONG> dropped_{0};

  std::mutex mutex_;
  std::condition_variable changed_;
  bool running_ = false;   // guarded by mutex_
  bool stopping_ = false;  // guarded by mutex_
  bool failed_ = false;    // guarded by mutex_
  std::thread thread_;     // started and joined by the filter's state calls (one thread at a time)
};

}  // namespace ombrix::media
