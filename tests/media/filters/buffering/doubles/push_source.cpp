/*
 * Turns one call from a test into one sample sent down a single output pin. Push takes a buffer
 * from the pin, fills and stamps it, notes its address and delivers it on the calling thread, so
 * the downstream result comes straight back. The pin offers and accepts one media type and settles
 * buffer size and count during connection, which therefore has to come before the first push.
 */
#include "push_source.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ombrix::media::testing {

inline constexpr CLSID kPushSourceClass = MakeGuid("{8F0E7C1A-3B52-4D6E-9A41-2C7D5B8E6F10}");

class PushSource::Pin final : public media::OutputPin {
 public:
  Pin(BaseFilter& filter, const MediaType& type, LONG bufferBytes)
      : media::OutputPin(filter, u"Out"), bufferBytes_(bufferBytes) {
    type_.Set(type.Get());
  }

 protected:
  HRESULT CheckMediaType(const AM_MEDIA_TYPE& mt) override {
    return IsSameMediaType(mt, type_.Get()) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
  }
  HRESULT GetMediaType(int index, MediaType* out) override {
    if (index != 0) return S_FALSE;
    return out->Set(type_.Get());
  }
  // Raises the values already in props but does not lower them at this point: a request for 10
  // buffers stays 10, while 1 becomes 2.
  HRESULT DecideBufferSize(ALLOCATOR_PROPERTIES& props) override {
    props.cbBuffer = std::max(props.cbBuffer, bufferBytes_);
    props.cBuffers = std::max<LONG>(props.cBuffers, 2);
    return SizeBuffersForType(type_.Get(), props);
  }

 private:
  MediaType type_;
  const LONG bufferBytes_;
};

PushSource::PushSource(const MediaType& type, LONG bufferBytes)
    : BaseFilter(kPushSourceClass),
      sampleBytes_(bufferBytes > 0 ? bufferBytes : static_cast<LONG>(type.Get().lSampleSize)) {
  pin_ = &AddPin(std::make_unique<Pin>(*this, type, bufferBytes));
}

IPin* PushSource::OutputPin() const { return pin_; }

HRESULT PushSource::Push(std::span<const BYTE> bytes, REFERENCE_TIME start, REFERENCE_TIME stop, bool syncPoint,
                         bool discontinuity) {
  ComPtr<IMediaSample> sample;
  HRESULT hr = pin_->GetDeliveryBuffer(&sample);
  if (FAILED(hr)) return hr;
  BYTE* buffer = nullptr;
  sample->GetPointer(&buffer);
  // Must precede the copy, which would otherwise run past the buffer. On this return the ComPtr
  // releases the sample.
  if (static_cast<LONG>(bytes.size()) > sample->GetSize()) return VFW_E_BUFFER_OVERFLOW;
  std::memcpy(buffer, bytes.data(), bytes.size());
  sample->SetActualDataLength(static_cast<LONG>(bytes.size()));
  sample->SetTime(&start, &stop);
  sample->SetSyncPoint(syncPoint);
  sample->SetDiscontinuity(discontinuity);
  // Noted before delivery, so a refused sample is listed too. No reference is taken, which lets
  // the sample return to its pool.
  pushed_.push_back(sample.Get());
  return pin_->Deliver(sample.Get());
}

HRESULT PushSource::PushFilled(BYTE fill, REFERENCE_TIME start, REFERENCE_TIME stop, bool discontinuity) {
  std::vector<BYTE> bytes(static_cast<std::size_t>(sampleBytes_), fill);
  return Push(bytes, start, stop, true, discontinuity);
}

HRESULT PushSource::PushEndOfStream() { return pin_->DeliverEndOfStream(); }

}  // namespace ombrix::media::testing
