// The renderer's pin, states and streaming; its interfaces are in video_renderer_interfaces.cpp.
#include "media/filters/video_renderer/video_renderer_filter.h"

#include <algorithm>
#include <climits>

#include "media/base/event_codes.h"

namespace ombrix::media {
namespace {

// Lateness allowed when the stream gives no frame interval.
constexpr REFERENCE_TIME kDefaultLateness = 400000;  // 40 ms

constexpr PixelFormat kAcceptedFormats[] = {PixelFormat::Rgb24, PixelFormat::Yuy2, PixelFormat::I420};

class RendererInputPin final : public InputPin {
 public:
  explicit RendererInputPin(VideoRendererFilter& filter) : InputPin(filter, u"Input"), renderer_(filter) {}

 protected:
  HRESULT CheckMediaType(const AM_MEDIA_TYPE& mt) override { return renderer_.CheckInputType(mt); }
  HRESULT CompleteConnect(IPin*) override {
    renderer_.Connected(ConnectionType().Get());
    return S_OK;
  }
  // The base class undoes its side of the connection first; then the renderer forgets the picture
  // and destination.
  void BreakConnect() override {
    InputPin::BreakConnect();
    renderer_.Disconnected();
  }
  HRESULT OnReceive(IMediaSample* sample) override { return renderer_.Render(sample); }
  HRESULT OnEndOfStream() override { return renderer_.EndOfStream(); }

 private:
  VideoRendererFilter& renderer_;
};

}  // namespace

VideoRendererFilter::VideoRendererFilter() : FilterWithInterfaces(CLSID_VideoRenderer) {
  AddPin(std::make_unique<RendererInputPin>(*this));
}

VideoRendererFilter::~VideoRendererFilter() = default;

// Each cast picks the base subobject of that interface. The result travels as void*, so returning
// plain `this` could hand the caller the wrong vtable.
void* VideoRendererFilter::FindInterface(REFIID riid) {
  if (riid == IID_IVideoWindow) return static_cast<IVideoWindow*>(this);
  if (riid == IID_IBasicVideo) return static_cast<IBasicVideo*>(this);
  if (riid == IID_IQualProp) return static_cast<IQualProp*>(this);
  if (riid == IID_IAMVideoRendererMode) return static_cast<IAMVideoRendererMode*>(this);
  return BaseFilter::FindInterface(riid);
}

HRESULT VideoRendererFilter::CheckInputType(const AM_MEDIA_TYPE& mt) const {
  const auto picture = VideoPictureOf(mt);
  if (!picture) return VFW_E_TYPE_NOT_ACCEPTED;
  // A type that parses is still refused unless its pixel format is listed, so MJPG never gets as
  // far as Render.
  for (PixelFormat accepted : kAcceptedFormats) {
    if (picture->format.pixels == accepted) return S_OK;
  }
  return VFW_E_TYPE_NOT_ACCEPTED;
}

void VideoRendererFilter::Connected(const AM_MEDIA_TYPE& mt) {
  // Held to the end, so that no other window call comes between storing the rectangle and moving
  // the window to it. The geometry lock is let go before the move, which keeps the streaming
  // thread from waiting on the window.
  std::lock_guard control(controlMutex_);
  RECT window{};
  bool resize = false;
  {
    std::lock_guard lock(geometryMutex_);
    source_ = VideoPictureOf(mt);
    destination_.reset();
    // The top left corner stays: at (10, 20) a 640 x 480 video gives right 650 and bottom 500.
    // windowPlaced_ is not set here, so the next connection sizes the window again.
    if (source_ && !windowPlaced_) {
      windowRect_.right = windowRect_.left + source_->format.width;
      windowRect_.bottom = windowRect_.top + source_->format.height;
      resize = true;
    }
    window = windowRect_;
  }
  if (resize) window_.Move(window);
}

void VideoRendererFilter::Disconnected() {
  std::lock_guard lock(geometryMutex_);
  source_.reset();
  destination_.reset();
}

HRESULT VideoRendererFilter::OnActive() {
  std::lock_guard lock(statsMutex_);
  meter_.Reset();
  framesDrawn_ = 0;
  framesDropped_ = 0;
  // With no number expected, the first frame of the new run cannot count as following a gap.
  nextMediaTime_.reset();
  return S_OK;
}

// The caller holds geometryMutex_. The fallback starts at 0, 0 because destinations are in the
// window's own coordinates, while windowRect_ is in the owner's.
RECT VideoRendererFilter::DestinationLocked() const {
  if (destination_) return *destination_;
  return {0, 0, windowRect_.right - windowRect_.left, windowRect_.bottom - windowRect_.top};
}

// Source, window and geometry are copied under one lock, so a frame is composed from values that
// belong together even if the window moves meanwhile.
std::optional<VideoRendererFilter::Snapshot> VideoRendererFilter::TakeSnapshot() const {
  std::lock_guard lock(geometryMutex_);
  if (!source_) return std::nullopt;
  Snapshot snapshot;
  snapshot.source = *source_;
  snapshot.window = windowHandle_;
  snapshot.geometry = {windowRect_.right - windowRect_.left, windowRect_.bottom - windowRect_.top, DestinationLocked()};
  return snapshot;
}

bool VideoRendererFilter::IsLate(IMediaSample* sample, REFERENCE_TIME frameInterval) const {
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
  REFERENCE_TIME now = 0;
  // A sample without a time, or a filter without a stream time, has nothing to be late against.
  if (FAILED(sample->GetTime(&start, &stop)) || FAILED(StreamTime(&now))) return false;
  // In 100 ns units: with an interval of 333333 and a start of 10000000, a sample at 10300000 is
  // on time and one at 10400000 is late. Exactly one interval behind still passes.
  return now - start > (frameInterval > 0 ? frameInterval : kDefaultLateness);
}

void VideoRendererFilter::CountMissing(IMediaSample* sample, bool shown) {
  LONGLONG first = 0;
  LONGLONG next = 0;
  const bool numbered = shown && SUCCEEDED(sample->GetMediaTime(&first, &next));
  const bool startsAnew = sample->IsDiscontinuity() == S_OK;
  std::lock_guard lock(statsMutex_);
  // If the last sample ended at 5 and this one starts at 8, frames 5, 6 and 7 are missing and 3 is
  // added. Numbers that repeat or go back add nothing.
  if (numbered && !startsAnew && nextMediaTime_ && first > *nextMediaTime_) {
    const LONGLONG missing = first - *nextMediaTime_;
    // The sum is made in 64 bits and then capped, so a huge jump in the numbering cannot overflow
    // the int.
    framesDropped_ = static_cast<int>(std::min<LONGLONG>(framesDropped_ + missing, INT_MAX));
  }
  // A sample without a number clears the expectation, so the one after it is not measured against
  // an old position.
  nextMediaTime_ = numbered ? std::optional<LONGLONG>(next) : std::nullopt;
}

void VideoRendererFilter::Count(bool drawn, bool late) {
  std::lock_guard lock(statsMutex_);
  // A late frame was still shown, so it counts towards the rate although it goes into the dropped
  // total below.
  if (drawn) meter_.FrameShown(FrameRateMeter::Clock::now());
  if (drawn && !late) {
    ++framesDrawn_;
  } else {
    ++framesDropped_;
  }
}

HRESULT VideoRendererFilter::Render(IMediaSample* sample) {
  if (State() != State_Running) {
    CountMissing(sample, false);
    return S_OK;  // a paused renderer shows nothing new
  }
  CountMissing(sample, true);
  const auto snapshot = TakeSnapshot();
  if (!snapshot) return VFW_E_NOT_CONNECTED;
  const bool late = IsLate(sample, snapshot->source.frameInterval);
  if (!snapshot->window) {
    Count(true, late);  // nowhere to draw: the frame is done with all the same
    return S_OK;
  }
  BYTE* bytes = nullptr;
  const LONG length = sample->GetActualDataLength();
  std::optional<ConstPicture> picture;
  // The sign is tested before the cast to size_t, which would turn a negative length into a huge
  // one.
  if (SUCCEEDED(sample->GetPointer(&bytes)) && length > 0) {
    picture = ReadView(snapshot->source, {bytes, static_cast<std::size_t>(length)});
  }
  if (picture && !ui::ViewDrawsFrames()) {
    Count(true, late);  // a view that never draws: a whole picture is as good as shown, unconverted
    return S_OK;
  }
  // A sample that yields no whole picture is treated like a failed conversion: nothing is
  // presented and it counts as dropped.
  const ComposedFrame composed =
      picture ? presenter_.Compose(snapshot->source, *picture, snapshot->geometry) : ComposedFrame{nullptr, true};
  // Compose also returns no frame for a window without area, but with failed false, so that sample
  // counts as drawn unless late.
  if (composed.frame) ui::PresentFrame(snapshot->window, composed.frame);
  Count(!composed.failed, late);
  return S_OK;
}

HRESULT VideoRendererFilter::EndOfStream() {
  if (State() == State_Running) NotifyEvent(EC_COMPLETE, S_OK, 0);
  return S_OK;
}

HRESULT CreateVideoRenderer(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  auto filter = MakeFilter<VideoRendererFilter>();
  // *ppv was cleared above, so this return leaves the caller a null pointer.
  if (!filter) return E_OUTOFMEMORY;
  return filter->QueryInterface(riid, ppv);
}

}  // namespace ombrix::media
