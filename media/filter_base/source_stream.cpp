#include "media/filter_base/source_stream.h"

#include <system_error>

#include "media/base/event_codes.h"
#include "media/filter_base/base_filter.h"

namespace ombrix::media {

namespace {
constexpr REFERENCE_TIME kDefaultFrameInterval = UNITS_PER_SECOND / 30;

// A clock's periodic advice for one stretch of a run; cancelled when it goes, and the tick it may
// have set already is cleared with it, so the next stretch does not start early.
class PeriodicAdvice {
 public:
  PeriodicAdvice(IReferenceClock* clock, HANDLE tick) : clock_(clock), tick_(tick) {}
  ~PeriodicAdvice() { Cancel(); }
  PeriodicAdvice(const PeriodicAdvice&) = delete;
  PeriodicAdvice& operator=(const PeriodicAdvice&) = delete;

  // Ticks at first and every period after it. False when the clock refuses.
  bool Start(REFERENCE_TIME first, REFERENCE_TIME period) {
    Cancel();
    return SUCCEEDED(clock_->AdvisePeriodic(first, period, reinterpret_cast<LONG_PTR>(tick_), &cookie_));
  }
  void Cancel() {
    if (cookie_ == 0) return;
    clock_->Unadvise(cookie_);
    cookie_ = 0;
    ResetEvent(tick_);
  }

 private:
  IReferenceClock* const clock_;
  const HANDLE tick_;
  DWORD_PTR cookie_ = 0;
};

}  // namespace

SourceStream::SourceStream(BaseFilter& filter, std::u16string name, OutputPinOptions options, BufferPolicy policy,
                           Pacing pacing)
    : OutputPin(filter, std::move(name), options), policy_(policy), pacing_(pacing) {}

SourceStream::~SourceStream() {
  // Only reached with a running thread when the filter went without being stopped.
  if (thread_.joinable()) SourceStream::Inactive();
}

REFERENCE_TIME SourceStream::FrameInterval() const {
  MediaType mt = ConnectionType();
  const auto* video = mt.Get().formattype == FORMAT_VideoInfo ? mt.FormatAs<VIDEOINFOHEADER>() : nullptr;
  return video && video->AvgTimePerFrame > 0 ? video->AvgTimePerFrame : kDefaultFrameInterval;
}

HRESULT SourceStream::Active() {
  HRESULT hr = OutputPin::Active();
  if (FAILED(hr) || thread_.joinable() || !IsConnected()) return hr;
  {
    std::lock_guard lock(mutex_);
    running_ = stopping_ = failed_ = false;
  }
  try {
    thread_ = std::thread([this] { ThreadMain(); });
  } catch (const std::system_error&) {
    OutputPin::Inactive();
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

void SourceStream::RunningChanged(bool running) {
  OutputPin::RunningChanged(running);
  {
    std::lock_guard lock(mutex_);
    running_ = running;
  }
  changed_.notify_all();
  wake_.Set();
}

void SourceStream::Inactive() {
  {
    std::lock_guard lock(mutex_);
    running_ = false;
    stopping_ = true;
  }
  changed_.notify_all();
  wake_.Set();
  OutputPin::Inactive();  // decommits, which ends a wait for a buffer
  if (thread_.joinable()) thread_.join();
}

bool SourceStream::WaitUntilRunning() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return stopping_ || (running_ && !failed_); });
  return !stopping_;
}

bool SourceStream::IsStillRunning() {
  std::lock_guard lock(mutex_);
  return running_ && !stopping_;
}

bool SourceStream::WaitUntilDue(IReferenceClock* clock, REFERENCE_TIME due) {
  // A change made before this point shows in the flags, a later one sets wake_ again, so an old
  // wake-up is not taken for a new one.
  wake_.Clear();
  if (!IsStillRunning()) return false;
  DWORD_PTR cookie = 0;
  if (FAILED(clock->AdviseTime(Filter().StartTime(), due, reinterpret_cast<LONG_PTR>(due_.Get()), &cookie)))
    return true;  // a clock that cannot advise leaves the stream unpaced
  HANDLE handles[] = {due_.Get(), wake_.Get()};
  if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0) return true;
  clock->Unadvise(cookie);
  due_.Clear();
  return false;
}

void SourceStream::ThreadMain() {
  LONGLONG index = 0;
  REFERENCE_TIME due = 0;
  const REFERENCE_TIME interval = FrameInterval();  // the connection stays as it is until Stop
  while (WaitUntilRunning()) {
    if (ComPtr<IReferenceClock> clock = Filter().Clock()) {
      // A clock that cannot tick leaves the stream to one advise a frame.
      if (pacing_ == Pacing::Periodic && RunPeriodic(clock.Get(), index, due, interval)) continue;
      if (!WaitUntilDue(clock.Get(), due)) continue;
      REFERENCE_TIME now = 0;
      if (SUCCEEDED(Filter().StreamTime(&now)) && now - due > interval) due = now;
    }
    ProduceFrame({index, due, due + interval});
    ++index;
    due += interval;
  }
}

bool SourceStream::RunPeriodic(IReferenceClock* clock, LONGLONG& index, REFERENCE_TIME& due, REFERENCE_TIME interval) {
  wake_.Clear();  // as in WaitUntilDue: a later state change sets it again
  if (!IsStillRunning()) return true;
  const REFERENCE_TIME start = Filter().StartTime();  // fixed until the run is interrupted
  PeriodicAdvice ticks(clock, due_.Get());
  if (!ticks.Start(start + due, interval)) return false;
  // A state change comes first when both are set, so no frame is made after a pause was asked for.
  HANDLE handles[] = {wake_.Get(), due_.Get()};
  for (;;) {
    const DWORD woken = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
    if (woken == WAIT_OBJECT_0) {
      // The wake-up of the start that began this stretch changes nothing; anything else ends it.
      if (IsStillRunning() && Filter().StartTime() == start) continue;
      return true;
    }
    if (woken != WAIT_OBJECT_0 + 1) return true;
    REFERENCE_TIME now = 0;
    if (SUCCEEDED(Filter().StreamTime(&now)) && now - due > interval) {
      due = now;
      if (!ticks.Start(start + due + interval, interval)) return true;  // the next stretch asks again
    }
    const bool fine = ProduceFrame({index, due, due + interval});
    ++index;
    due += interval;
    if (!fine) return true;
  }
}

bool SourceStream::ProduceFrame(const Frame& frame) {
  ComPtr<IMediaSample> sample;
  HRESULT hr = GetDeliveryBuffer(&sample, policy_ == BufferPolicy::DropWhenFull ? AM_GBF_NOWAIT : 0);
  if (hr == VFW_E_TIMEOUT) {
    ++dropped_;
    OnFrameDropped(frame);
    return true;
  }
  if (FAILED(hr)) return true;  // decommitted: the stream is ending, which the flags will show
  REFERENCE_TIME start = frame.start;
  REFERENCE_TIME stop = frame.stop;
  LONGLONG mediaStart = frame.index;
  LONGLONG mediaStop = frame.index + 1;
  sample->SetTime(&start, &stop);
  sample->SetMediaTime(&mediaStart, &mediaStop);
  sample->SetSyncPoint(TRUE);
  // A frame the stream control holds back is not made: nobody would see it.
  if (!PassesStreamControl(sample.Get())) return true;
  hr = FillSample(sample.Get(), frame);
  if (hr == S_OK) {
    if (DeliverPassed(sample.Get()) == S_OK) ++delivered_;
  } else if (FAILED(hr)) {
    {
      std::lock_guard lock(mutex_);
      failed_ = true;
    }
    Filter().NotifyEvent(EC_ERRORABORT, hr, 0);
    return false;
  }
  return true;
}

}  // namespace ombrix::media
