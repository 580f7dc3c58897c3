/*
 * Builds video media types from a RawLayout and pushes a caller's bytes downstream through one
 * output pin. The pin offers and accepts just the type it was constructed with, so a connection
 * settles on that type or fails. The tests connect the pin and run the filters before the first
 * Send, which takes its buffer from the pin.
 */
#include "tests/media/filters/still_sink/picture_source.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace ombrix::media::still::testing {
namespace {

constexpr CLSID kPictureSourceClsid = MakeGuid("{3C5E8A71-2B4D-4E6F-9A1B-5C7D9E0F1A2B}");

struct LayoutRow {
  const GUID* subtype;
  WORD bits;
};
// Indexed by the enum's value, so the rows must stay in the order of RawLayout.
constexpr LayoutRow kLayouts[] = {
    {&MEDIASUBTYPE_YUY2, 16},   // RawLayout::Yuy2
    {&MEDIASUBTYPE_I420, 12},   // RawLayout::I420
    {&MEDIASUBTYPE_RGB24, 24},  // RawLayout::Bgr24
};

}  // namespace

MediaType PictureType(RawLayout layout, int width, int height) {
  const LayoutRow& row = kLayouts[static_cast<int>(layout)];
  VIDEOINFOHEADER info{};
  // In units of 100 ns, so about 30 pictures a second.
  info.AvgTimePerFrame = 333333;
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = row.bits;
  // The height may be negative to mark a top-down type, but the byte count needs its magnitude.
  info.bmiHeader.biSizeImage = static_cast<DWORD>(RawPictureBytes(layout, width, std::abs(height)));
  AM_MEDIA_TYPE mt{};
  mt.majortype = MEDIATYPE_Video;
  mt.subtype = *row.subtype;
  mt.formattype = FORMAT_VideoInfo;
  mt.bFixedSizeSamples = TRUE;
  mt.lSampleSize = info.bmiHeader.biSizeImage;
  mt.cbFormat = sizeof(info);
  // The format block is a local here, so mt must not outlive this function; Set makes the copy
  // that is returned.
  mt.pbFormat = reinterpret_cast<BYTE*>(&info);
  MediaType type;
  type.Set(mt);
  return type;
}

MediaType WithSubtype(const MediaType& type, const GUID& subtype) {
  AM_MEDIA_TYPE record = type.Get();  // shares type's block until Set copies it
  record.subtype = subtype;
  MediaType changed;
  changed.Set(record);
  return changed;
}

class PictureSource::Pin final : public OutputPin {
 public:
  Pin(PictureSource& filter, const AM_MEDIA_TYPE& type) : OutputPin(filter, u"Still") { type_.Set(type); }

 protected:
  HRESULT CheckMediaType(const AM_MEDIA_TYPE& mt) override {
    return IsSameMediaType(mt, type_.Get()) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
  }
  HRESULT GetMediaType(int index, MediaType* out) override { return index == 0 ? out->Set(type_.Get()) : S_FALSE; }
  HRESULT DecideBufferSize(ALLOCATOR_PROPERTIES& props) override {
    // The base class sets the size first; the extra bytes would be lost if they were added before
    // it.
    HRESULT hr = OutputPin::DecideBufferSize(props);
    props.cbBuffer += 16;  // room for a test that sends more than a picture
    return hr;
  }

 private:
  MediaType type_;
};

PictureSource::PictureSource(const AM_MEDIA_TYPE& type) : BaseFilter(kPictureSourceClsid) {
  // AddPin takes over the pin, and output_ only points at it.
  output_ = &AddPin(std::make_unique<Pin>(*this, type));
}

IPin* PictureSource::Output() const { return output_; }

HRESULT PictureSource::Send(std::span<const BYTE> bytes) {
  ComPtr<IMediaSample> sample;
  if (HRESULT hr = output_->GetDeliveryBuffer(&sample); FAILED(hr)) return hr;
  BYTE* buffer = nullptr;
  sample->GetPointer(&buffer);
  // Bytes beyond the buffer are dropped without an error, so a test can send at most 16 bytes more
  // than the buffer size the base class chose, unless the allocator gives more.
  const size_t length = std::min(bytes.size(), static_cast<size_t>(sample->GetSize()));
  std::memcpy(buffer, bytes.data(), length);
  // The buffer is larger than a short still, so this length is what tells the sink how many bytes
  // were sent.
  sample->SetActualDataLength(static_cast<LONG>(length));
  return output_->Deliver(sample.Get());
}

}  // namespace ombrix::media::still::testing
