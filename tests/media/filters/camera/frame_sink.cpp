#include "tests/media/filters/camera/frame_sink.h"

namespace ombrix::media::camera::testing {

class FrameSink::Pin final : public InputPin {
 public:
  explicit Pin(FrameSink& sink) : InputPin(sink, u"In"), sink_(sink) {}

 protected:
  HRESULT CheckMediaType(const AM_MEDIA_TYPE& mt) override {
    return mt.majortype == MEDIATYPE_Video && mt.subtype == MEDIASUBTYPE_YUY2 && mt.formattype == FORMAT_VideoInfo
               ? S_OK
               : VFW_E_TYPE_NOT_ACCEPTED;
  }
  HRESULT OnReceive(IMediaSample* sample) override {
    const MediaType type = ConnectionType();
    const auto* video = type.FormatAs<VIDEOINFOHEADER>();
    return sink_.Record(sample, video->bmiHeader.biWidth, video->bmiHeader.biHeight);
  }

 private:
  FrameSink& sink_;
};

FrameSink::FrameSink() : BaseFilter(CLSID_FrameSink) { pin_ = &AddPin(std::make_unique<Pin>(*this)); }

IPin* FrameSink::Input() { return pin_; }

void FrameSink::SetBehaviour(SinkBehaviour behaviour) {
  std::lock_guard lock(mutex_);
  behaviour_ = behaviour;
  lettingGo_ = false;
}

void FrameSink::KeepPictures() {
  std::lock_guard lock(mutex_);
  keepPictures_ = true;
}

void FrameSink::LetGo() {
  std::vector<ComPtr<IMediaSample>> released;
  {
    std::lock_guard lock(mutex_);
    behaviour_ = SinkBehaviour::Accept;
    lettingGo_ = true;
    released.swap(held_);
  }
  changed_.notify_all();
}

HRESULT FrameSink::Record(IMediaSample* sample, int width, int height) {
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  ReceivedFrame frame{};
  sample->GetTime(&frame.start, &frame.stop);
  LONGLONG mediaStop = 0;
  if (FAILED(sample->GetMediaTime(&frame.mediaStart, &mediaStop))) frame.mediaStart = -1;
  frame.discontinuity = sample->IsDiscontinuity() == S_OK;
  frame.width = width;
  frame.height = height;
  frame.stripe = ReadFrameStripe({data, width, height, 2 * width, StripePixels::Yuy2});
  double sum = 0;
  const int top = StripeTop(height);
  for (int y = 0; y < top; ++y)
    for (int x = 0; x < width; ++x) sum += data[(y * width + x) * 2];
  frame.meanLuma = sum / (static_cast<double>(width) * top);

  std::unique_lock lock(mutex_);
  if (keepPictures_) frame.picture.assign(data, data + static_cast<std::size_t>(width) * height * 2);
  frames_.push_back(std::move(frame));
  changed_.notify_all();
  if (behaviour_ == SinkBehaviour::Hold) held_.emplace_back(sample);
  if (behaviour_ == SinkBehaviour::Block) changed_.wait(lock, [this] { return lettingGo_; });
  return S_OK;
}

std::vector<ReceivedFrame> FrameSink::Frames() const {
  std::lock_guard lock(mutex_);
  return frames_;
}

size_t FrameSink::Count() const {
  std::lock_guard lock(mutex_);
  return frames_.size();
}

bool FrameSink::WaitForCount(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return frames_.size() >= count; });
}

}  // namespace ombrix::media::camera::testing
