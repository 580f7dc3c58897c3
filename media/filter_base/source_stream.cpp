#include "media/filter_base/source_stream.h"

#include <system_error>

#include "media/filter_base/base_filter.h"
#include "media/base/event_codes.h"

namespace ombrix::media {

namespace {
constexpr REFERENCE_TIME kDefaultFrameInterval = UNITS_PER_SECOND / 30;
}  // namespace

SourceStream::SourceStream(BaseFilter& filter, std::u16string name, OutputPinOptions options, BufferPolicy policy)
    : OutputPin(filter, std::move(name), options), policy_(policy) {}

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
      if (!WaitUntilDue(clock.Get(), due)) continue;
      REFERENCE_TIME now = 0;
      if (SUCCEEDED(Filter().StreamTime(&now)) && now - due > interval) due = now;
    }
    ProduceFrame({index, due, due + interval});
    ++index;
    due += interval;
  }
}

void SourceStream::ProduceFrame(const Frame& frame) {
  ComPtr<IMediaSample> sample;
  HRESULT hr = GetDeliveryBuffer(&sample, policy_ == BufferPolicy::DropWhenFull ? AM_GBF_NOWAIT : 0);
  if (hr == VFW_E_TIMEOUT) {
    ++dropped_;
    OnFrameDropped(frame);
    return;
  }
  if (FAILED(hr)) return;  // decommitted: the stream is ending
  REFERENCE_TIME start = frame.start;
  REFERENCE_TIME stop = frame.stop;
  LONGLONG mediaStart = frame.index;
  LONGLONG mediaStop = frame.index + 1;
  sample->SetTime(&start, &stop);
  sample->SetMediaTime(&mediaStart, &mediaStop);
  sample->SetSyncPoint(TRUE);
  // A frame the stream control holds back is not made: nobody would see it.
  if (!PassesStreamControl(sample.Get())) return;
  hr = FillSample(sample.Get(), frame);
  if (hr == S_OK) {
    if (DeliverPassed(sample.Get()) == S_OK) ++delivered_;
  } else if (FAILED(hr)) {
    {
      std::lock_guard lock(mutex_);
      failed_ = true;
    }
    Filter().NotifyEvent(EC_ERRORABORT, hr, 0);
  }
}

}  // namespace ombrix::media
