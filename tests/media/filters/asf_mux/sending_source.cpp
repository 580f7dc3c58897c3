/*
 * Passes bytes supplied by a test downstream as media samples, through one output pin that offers
 * and accepts a single media type. Type and buffers are agreed when the pin is connected; each
 * Send then takes a buffer, fills and stamps it, and delivers it on the caller's own thread.
 * Buffers are available only while the filter is paused or running, so the graph has to be started
 * before the first Send. The functions at the end build the media types to construct the source
 * with, each from a format block laid out as raw bytes.
 */
#include "tests/media/filters/asf_mux/sending_source.h"

#include <cstring>
#include <vector>

namespace ombrix::media::testing {

constexpr CLSID kSendingSourceClsid = MakeGuid("{7A3B4C51-1E2D-4F60-8A9B-0C1D2E3F4A5B}");
// Send copies without splitting, so one sample's data has to fit the agreed buffer size.
constexpr LONG kBufferSize = 512 * 1024;

class SendingSource::Pin final : public OutputPin {
 public:
  Pin(SendingSource& filter, const AM_MEDIA_TYPE& type) : OutputPin(filter, u"Out") { type_.Set(type); }

 protected:
  HRESULT CheckMediaType(const AM_MEDIA_TYPE& mt) override {
    return IsSameMediaType(mt, type_.Get()) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
  }
  HRESULT GetMediaType(int index, MediaType* out) override {
    if (index != 0) return S_FALSE;
    return out->Set(type_.Get());
  }
  // Raises what the other side asked for and never lowers it: a request for 1 buffer of 1 MiB with
  // alignment 0 becomes 2 buffers of 1 MiB with alignment 1.
  HRESULT DecideBufferSize(ALLOCATOR_PROPERTIES& props) override {
    props.cBuffers = std::max<LONG>(props.cBuffers, 2);
    props.cbBuffer = std::max(props.cbBuffer, kBufferSize);
    props.cbAlign = std::max<LONG>(props.cbAlign, 1);
    return S_OK;
  }

 private:
  MediaType type_;
};

SendingSource::SendingSource(const AM_MEDIA_TYPE& type) : BaseFilter(kSendingSourceClsid) {
  // AddPin takes ownership of the pin; output_ only points at it and is valid as long as the
  // filter.
  output_ = &AddPin(std::make_unique<Pin>(*this, type));
}

IPin* SendingSource::Output() const { return output_; }

HRESULT SendingSource::Send(REFERENCE_TIME start, bool keyFrame, std::span<const std::uint8_t> data) {
  ComPtr<IMediaSample> sample;
  if (HRESULT hr = output_->GetDeliveryBuffer(&sample); FAILED(hr)) return hr;
  BYTE* buffer = nullptr;
  sample->GetPointer(&buffer);
  std::memcpy(buffer, data.data(), data.size());
  sample->SetActualDataLength(static_cast<LONG>(data.size()));
  // The sample's real length is not known here, so the end is a token 100 ns after the start.
  REFERENCE_TIME end = start + 1;
  sample->SetTime(&start, &end);
  sample->SetSyncPoint(keyFrame ? TRUE : FALSE);
  return output_->Deliver(sample.Get());
}

namespace {

// `format` is taken by value and has to outlive Set, because pbFormat points into it until the
// block has been copied.
MediaType TypeWithFormat(const GUID& major, const GUID& subtype, const GUID& formatType, std::vector<BYTE> format) {
  AM_MEDIA_TYPE mt{};
  mt.majortype = major;
  mt.subtype = subtype;
  mt.formattype = formatType;
  mt.cbFormat = static_cast<ULONG>(format.size());
  mt.pbFormat = format.data();
  MediaType type;
  type.Set(mt);
  return type;
}

std::vector<BYTE> VideoInfoBlock(const asf::VideoStream& video, DWORD compression, std::span<const std::uint8_t> extra) {
  VIDEOINFOHEADER info{};
  info.AvgTimePerFrame = video.frameInterval;
  info.dwBitRate = video.bitRate;
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = static_cast<LONG>(video.width);
  info.bmiHeader.biHeight = static_cast<LONG>(video.height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = compression == 0x32595559 ? 16 : 24;
  info.bmiHeader.biCompression = compression;
  // Two bytes per pixel for either type, so 176 x 144 gives 50688.
  info.bmiHeader.biSizeImage = video.width * video.height * 2;
  std::vector<BYTE> block(sizeof info + extra.size());
  std::memcpy(block.data(), &info, sizeof info);
  if (!extra.empty()) std::memcpy(block.data() + sizeof info, extra.data(), extra.size());
  return block;
}

}  // namespace

MediaType Wmv2MediaType(const asf::VideoStream& video) {
  return TypeWithFormat(MEDIATYPE_Video, MEDIASUBTYPE_WMV2, FORMAT_VideoInfo,
                        VideoInfoBlock(video, 0x32564D57, video.extradata));
}

MediaType Yuy2MediaType(const asf::VideoStream& video) {
  return TypeWithFormat(MEDIATYPE_Video, MEDIASUBTYPE_YUY2, FORMAT_VideoInfo, VideoInfoBlock(video, 0x32595559, {}));
}

MediaType PcmMediaType() {
  const WAVEFORMATEX wave = asf::testing::PcmStream().format;
  std::vector<BYTE> block(sizeof wave);
  std::memcpy(block.data(), &wave, sizeof wave);
  return TypeWithFormat(MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx, std::move(block));
}

}  // namespace ombrix::media::testing
