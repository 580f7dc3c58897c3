/*
 * Turns each video sample that arrives on the input pin into a ReceivedFrame that a test thread
 * can read or wait for. The pin passes the sample and the connected picture size to Record, which
 * gets YUY2 bytes from PictureOf and measures them without the lock, then stores the frame under
 * mutex_ and wakes the waiters. Holding or blocking comes after that, so a frame is counted even
 * while its Receive is stalled. The decoder and its buffer have no lock, so samples must arrive
 * one at a time.
 */
#include "tests/media/filters/camera/frame_sink.h"

namespace ombrix::media::camera::testing {

class FrameSink::Pin final : public InputPin {
 public:
  explicit Pin(FrameSink& sink) : InputPin(sink, u"In"), sink_(sink) {}

 protected:
  // OnReceive reads the format block as a VIDEOINFOHEADER without a check, so types with another
  // format block have to be refused here.
  HRESULT CheckMediaType(const AM_MEDIA_TYPE& mt) override {
    const bool coding = mt.subtype == MEDIASUBTYPE_YUY2 || mt.subtype == MEDIASUBTYPE_MJPG;
    return mt.majortype == MEDIATYPE_Video && coding && mt.formattype == FORMAT_VideoInfo ? S_OK
                                                                                          : VFW_E_TYPE_NOT_ACCEPTED;
  }
  HRESULT OnReceive(IMediaSample* sample) override {
    const MediaType type = ConnectionType();
    const auto* video = type.FormatAs<VIDEOINFOHEADER>();
    return sink_.Record(sample, video->bmiHeader.biWidth, video->bmiHeader.biHeight,
                        type.Get().subtype == MEDIASUBTYPE_MJPG);
  }

 private:
  FrameSink& sink_;
};

FrameSink::FrameSink() : BaseFilter(CLSID_FrameSink) { pin_ = &AddPin(std::make_unique<Pin>(*this)); }

IPin* FrameSink::Input() { return pin_; }

void FrameSink::SetBehaviour(SinkBehaviour behaviour) {
  std::lock_guard lock(mutex_);
  behaviour_ = behaviour;
  // Arms blocking again: after a LetGo the flag stays true, and Record's wait would return at
  // once.
  lettingGo_ = false;
}

void FrameSink::KeepPictures() {
  std::lock_guard lock(mutex_);
  keepPictures_ = true;
}

void FrameSink::LetGo() {
  // Declared outside the locked block so that the held samples are released after mutex_ is free.
  std::vector<ComPtr<IMediaSample>> released;
  {
    std::lock_guard lock(mutex_);
    behaviour_ = SinkBehaviour::Accept;
    lettingGo_ = true;
    released.swap(held_);
  }
  changed_.notify_all();
}

// The result points into the sample or, for MJPG, into decoded_, where the next MJPG sample
// overwrites it. It is null when the JPEG can't be decoded.
const std::uint8_t* FrameSink::PictureOf(IMediaSample* sample, int width, int height, bool mjpg) {
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  if (!mjpg) return data;
  const PictureFormat jpeg{PixelFormat::Mjpg, width, height};
  if (!jpegDecoder_ || jpegDecoder_->Source() != jpeg)
    jpegDecoder_ = FrameConverter::Create(jpeg, {PixelFormat::Yuy2, width, height});
  decoded_.resize(2 * static_cast<std::size_t>(width) * height);
  const std::span<const std::uint8_t> bytes(data, static_cast<std::size_t>(sample->GetActualDataLength()));
  if (!jpegDecoder_ || jpegDecoder_->Convert(bytes, decoded_) != ConvertStatus::Ok) return nullptr;
  return decoded_.data();
}

HRESULT FrameSink::Record(IMediaSample* sample, int width, int height, bool mjpg) {
  BYTE* sent = nullptr;
  sample->GetPointer(&sent);
  const std::uint8_t* data = PictureOf(sample, width, height, mjpg);
  ReceivedFrame frame{};
  sample->GetTime(&frame.start, &frame.stop);
  LONGLONG mediaStop = 0;
  if (FAILED(sample->GetMediaTime(&frame.mediaStart, &mediaStop))) frame.mediaStart = -1;
  frame.discontinuity = sample->IsDiscontinuity() == S_OK;
  frame.width = width;
  frame.height = height;
  frame.undecodable = data == nullptr;
  if (data) {
    frame.stripe = ReadFrameStripe({data, width, height, 2 * width, StripePixels::Yuy2});
    double sum = 0;
    const int top = StripeTop(height);
    for (int y = 0; y < top; ++y)
      for (int x = 0; x < width; ++x) sum += data[(y * width + x) * 2];
    frame.meanLuma = sum / (static_cast<double>(width) * top);
  }

  std::unique_lock lock(mutex_);
  if (keepPictures_ && data) frame.picture.assign(data, data + static_cast<std::size_t>(width) * height * 2);
  if (keepPictures_ && mjpg) frame.jpeg.assign(sent, sent + sample->GetActualDataLength());
  frames_.push_back(std::move(frame));
  changed_.notify_all();
  if (behaviour_ == SinkBehaviour::Hold) held_.emplace_back(sample);
  // The wait gives up mutex_ while it sleeps, so LetGo and the reading methods can still get in.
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
  // The count is tested before sleeping, so frames that have already arrived satisfy the call at
  // once.
  return changed_.wait_for(lock, timeout, [&] { return frames_.size() >= count; });
}

}  // namespace ombrix::media::camera::testing
