/*
 * Turns raw frames of one picture format into WMV2 packets. Open works out the frame layout, a
 * converter for YUY2 only and the encoder before it builds the session, so a failure leaves
 * nothing half made. Each frame is checked against the layout, then either converted into the
 * encoder's own picture or given to the encoder to copy. Restart swaps in a newly opened encoder
 * and keeps the converter.
 */
#include "media/filters/dmo_wrapper/video_encode_session.h"

namespace ombrix::media {

HRESULT VideoEncodeSession::Open(const VideoInput& input, std::unique_ptr<VideoEncodeSession>* out) {
  if (!out) return E_POINTER;
  const PictureFormat& picture = input.picture;
  const Wmv2Format format{picture.width, picture.height, input.frameInterval};
  const std::optional<PlaneLayout> layout = PlaneLayoutOf(picture);
  if (!layout) return E_INVALIDARG;
  std::unique_ptr<FrameConverter> converter;
  if (picture.pixels == PixelFormat::Yuy2) {
    converter = FrameConverter::Create(picture, {PixelFormat::I420, picture.width, picture.height});
    if (!converter) return E_FAIL;
  }
  std::unique_ptr<Wmv2Encoder> encoder;
  HRESULT hr = Wmv2Encoder::Open(format, &encoder);
  if (FAILED(hr)) return hr;
  out->reset(new VideoEncodeSession(picture, *layout, format, std::move(converter), std::move(encoder)));
  return S_OK;
}

VideoEncodeSession::VideoEncodeSession(const PictureFormat& picture, const PlaneLayout& layout, const Wmv2Format& format,
                                       std::unique_ptr<FrameConverter> converter, std::unique_ptr<Wmv2Encoder> encoder)
    : picture_(picture), layout_(layout), format_(format), converter_(std::move(converter)), encoder_(std::move(encoder)) {}

HRESULT VideoEncodeSession::Restart() {
  if (fresh_) return S_OK;
  std::unique_ptr<Wmv2Encoder> encoder;
  // Opened into a local first: if this fails, the session keeps its old encoder and fresh_ stays
  // false, so a later Restart tries again.
  HRESULT hr = Wmv2Encoder::Open(format_, &encoder);
  if (FAILED(hr)) return hr;
  encoder_ = std::move(encoder);
  fresh_ = true;
  return S_OK;
}

HRESULT VideoEncodeSession::EncodeFrame(std::span<const std::uint8_t> frame, REFERENCE_TIME streamTime,
                                        Wmv2Packet* out) {
  const std::optional<ConstPicture> source = ViewOf(frame, layout_);
  if (!source) return E_INVALIDARG;
  // Cleared before the encode, since even a failing frame may use up a frame index; the next
  // Restart then opens a new encoder.
  fresh_ = false;
  if (!converter_) return encoder_->Encode(*source, streamTime, out);
  std::optional<Picture> target = encoder_->PictureToFill();
  if (!target) return E_OUTOFMEMORY;
  if (converter_->Convert(*source, *target) != ConvertStatus::Ok) return E_FAIL;
  return encoder_->EncodePicture(streamTime, out);
}

}  // namespace ombrix::media
