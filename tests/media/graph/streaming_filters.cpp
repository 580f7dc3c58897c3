/*
 * Builds a source that sends 8x8 YUY2 frames from two outputs, and a sink that counts arrivals.
 * Samples reach the sink's input pin on a streaming thread, which raises the count under the
 * sink's mutex and wakes a waiting test. Only the first output is under stream control, so frames
 * on the other can measure time.
 */
#include "tests/media/graph/streaming_filters.h"

#include "media/filter_base/media_type.h"
#include "tests/support/video_type.h"

namespace ombrix::media::testing {
namespace {

MediaType SmallVideo() { return test_support::VideoType(8, 8, MEDIASUBTYPE_YUY2, kTestFrameInterval); }

class FrameStream final : public SourceStream {
 public:
  FrameStream(BaseFilter& filter, std::u16string name, OutputPinOptions options)
      : SourceStream(filter, std::move(name), options) {}

 protected:
  HRESULT CheckMediaType(const AM_MEDIA_TYPE& mt) override {
    return IsSameMediaType(mt, SmallVideo().Get()) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
  }
  HRESULT GetMediaType(int index, MediaType* out) override { return index == 0 ? out->Set(SmallVideo().Get()) : S_FALSE; }
  HRESULT FillSample(IMediaSample* sample, const Frame&) override {
    // The pixels are never written; the sample just claims its whole buffer as data.
    sample->SetActualDataLength(sample->GetSize());
    return S_OK;
  }
};

class CountingInput final : public InputPin {
 public:
  CountingInput(FrameSink& sink) : InputPin(sink, u"In"), sink_(sink) {}

 protected:
  HRESULT CheckMediaType(const AM_MEDIA_TYPE& mt) override {
    return mt.majortype == MEDIATYPE_Video ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
  }
  HRESULT OnReceive(IMediaSample*) override {
    sink_.Count();
    return S_OK;
  }

 private:
  FrameSink& sink_;
};

}  // namespace

FrameSource::FrameSource() : BaseFilter(CLSID_FrameSource) {
  capture_ = &AddPin(std::make_unique<FrameStream>(
      *this, u"Capture",
      OutputPinOptions{.category = PIN_CATEGORY_CAPTURE, .streamControl = OutputPinOptions::StreamControl::On}));
  marker_ = &AddPin(std::make_unique<FrameStream>(*this, u"Marker", OutputPinOptions{}));
}

FrameSink::FrameSink() : BaseFilter(CLSID_FrameSink) { input_ = &AddPin(std::make_unique<CountingInput>(*this)); }

long FrameSink::Received() {
  std::lock_guard lock(mutex_);
  return received_;
}

bool FrameSink::WaitForReceived(long count) {
  std::unique_lock lock(mutex_);
  // The count is a running total that is never reset, so callers add the frames they want to
  // Received(); a total already reached returns at once.
  return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return received_ >= count; });
}

void FrameSink::Count() {
  {
    // This scope ends before the notify, so a woken waiter need not block on the mutex.
    std::lock_guard lock(mutex_);
    ++received_;
  }
  changed_.notify_all();
}

}  // namespace ombrix::media::testing
