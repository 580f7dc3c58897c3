/*
 * Negotiates picture types on a graph connection and converts each sample between the two agreed
 * types. The input type settles everything: until it is connected no output type is offered or
 * accepted, and later output types must keep its size. OnActive turns the two connection types
 * into a converter and stores it with both picture descriptions under converterMutex_. Transform
 * reads all three under the same lock and returns VFW_E_WRONG_STATE while no converter has been
 * stored.
 */
#include "media/filters/color_converter/color_converter_filter.h"

#include "media/base/renderer.h"

namespace ombrix::media {
namespace {

// What the output offers, in order of preference: the renderer's RGB first.
constexpr PixelFormat kOutputFormats[] = {PixelFormat::Rgb24, PixelFormat::I420, PixelFormat::Yuy2};

// Enough for one picture in delivery and the next being converted.
constexpr LONG kOutputBuffers = 2;

bool IsOffered(PixelFormat pixels) {
  for (PixelFormat offered : kOutputFormats) {
    if (offered == pixels) return true;
  }
  return false;
}

}  // namespace

ColorConverterFilter::ColorConverterFilter() : TransformFilter(CLSID_Colour, Mode::Copy) {}

// Empty both when the input has no connection type and when that type does not parse as video, so
// callers need a single check for either case.
std::optional<VideoPicture> ColorConverterFilter::InputPicture() const {
  MediaType in = Input().ConnectionType();
  return in.IsSet() ? VideoPictureOf(in.Get()) : std::nullopt;
}

HRESULT ColorConverterFilter::CheckInputType(const AM_MEDIA_TYPE& mt) {
  const auto picture = VideoPictureOf(mt);
  if (!picture) return VFW_E_TYPE_NOT_ACCEPTED;
  for (PixelFormat pixels : kOutputFormats) {
    // The trial target has the input's own size, because that is the only size the output side
    // will later offer or accept.
    if (CanConvert(picture->format, {pixels, picture->format.width, picture->format.height})) return S_OK;
  }
  return VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT ColorConverterFilter::GetOutputType(size_t, int index, MediaType* out) {
  const auto input = InputPicture();
  if (!input || index < 0) return S_FALSE;
  for (PixelFormat pixels : kOutputFormats) {
    const PictureFormat format{pixels, input->format.width, input->format.height};
    if (!CanConvert(input->format, format)) continue;
    // index counts only the formats that pass CanConvert. With all three convertible, index 1
    // skips Rgb24, drops to 0 and returns I420; if Rgb24 were refused, index 0 would return I420.
    if (index-- == 0) return MakeVideoMediaType(format, input->frameInterval, out);
  }
  return S_FALSE;
}

HRESULT ColorConverterFilter::CheckOutputType(size_t, const AM_MEDIA_TYPE& mt) {
  const auto input = InputPicture();
  const auto output = VideoPictureOf(mt);
  if (!input || !output || !IsOffered(output->format.pixels)) return VFW_E_TYPE_NOT_ACCEPTED;
  // FrameConverter could scale, but this filter converts the pixel format only, so a type of
  // another size is turned down here.
  if (output->format.width != input->format.width || output->format.height != input->format.height) {
    return VFW_E_TYPE_NOT_ACCEPTED;
  }
  return CanConvert(input->format, output->format) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT ColorConverterFilter::DecideBufferSize(size_t output, const AM_MEDIA_TYPE& mt, ALLOCATOR_PROPERTIES& props) {
  HRESULT hr = TransformFilter::DecideBufferSize(output, mt, props);
  // Raises the count and never lowers it: 1 becomes 2, while 5 stays 5.
  if (SUCCEEDED(hr) && props.cBuffers < kOutputBuffers) props.cBuffers = kOutputBuffers;
  return hr;
}

HRESULT ColorConverterFilter::OnActive() {
  const auto source = InputPicture();
  MediaType outType = Output(0).ConnectionType();
  const auto target = outType.IsSet() ? VideoPictureOf(outType.Get()) : std::nullopt;
  // An unconnected output is no reason to refuse the start: this returns S_OK without building a
  // converter. A connected output with an unreadable type on either side fails.
  if (!source || !target) return Output(0).IsConnected() ? VFW_E_TYPE_NOT_ACCEPTED : S_OK;
  auto converter = FrameConverter::Create(source->format, target->format);
  if (!converter) return VFW_E_TYPE_NOT_ACCEPTED;
  // The converter is built before the lock is taken, so the lock covers just the replacement, and
  // a refused pair leaves the stored state untouched.
  std::lock_guard lock(converterMutex_);
  converter_ = std::move(converter);
  source_ = *source;
  target_ = *target;
  return S_OK;
}

HRESULT ColorConverterFilter::Transform(IMediaSample* in, IMediaSample* out) {
  BYTE* inBytes = nullptr;
  BYTE* outBytes = nullptr;
  if (FAILED(in->GetPointer(&inBytes)) || FAILED(out->GetPointer(&outBytes))) return E_POINTER;
  const std::span<const std::uint8_t> source(inBytes, static_cast<std::size_t>(in->GetActualDataLength()));
  // The source span covers the bytes that hold data, the target span the buffer's whole capacity,
  // since the output's data length is set only after the conversion.
  const std::span<std::uint8_t> target(outBytes, static_cast<std::size_t>(out->GetSize()));

  std::lock_guard lock(converterMutex_);
  if (!converter_) return VFW_E_WRONG_STATE;
  const auto from = ReadView(source_, source);
  const auto to = WriteView(target_, target);
  if (!from || !to) return S_FALSE;  // a short sample: dropped
  if (converter_->Convert(*from, *to) != ConvertStatus::Ok) return S_FALSE;
  // Downstream must see the length of one target picture, as the buffer itself may be larger.
  return out->SetActualDataLength(static_cast<LONG>(target_.layout->bytes));
}

HRESULT CreateColorConverter(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  auto filter = MakeFilter<ColorConverterFilter>();
  if (!filter) return E_OUTOFMEMORY;
  return filter->QueryInterface(riid, ppv);
}

}  // namespace ombrix::media
