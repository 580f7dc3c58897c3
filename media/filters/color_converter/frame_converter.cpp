/*
 * Picks a back end for a pair of picture formats and runs pictures through it. Create fixes the
 * choice once: libyuv for the pairs it serves, a JPEG decoder followed by the scaler for MJPG, the
 * scaler alone otherwise. Both Convert overloads depend on that choice and do not test the
 * back-end pointers again, apart from the scaler for JPEG, which is made when a decoded picture
 * shows its chroma layout. The span overload checks buffer lengths before it builds plane views.
 */
#include "media/filters/color_converter/frame_converter.h"

#include <optional>
#include <utility>
#include <variant>

#include "media/filters/color_converter/jpeg_decoder.h"
#include "media/filters/color_converter/libyuv_converter.h"
#include "media/filters/color_converter/sws_scaler.h"

namespace ombrix::media {
namespace {

constexpr std::pair<PixelFormat, AVPixelFormat> kRawFormats[] = {
    {PixelFormat::Yuy2, AV_PIX_FMT_YUYV422},
    {PixelFormat::I420, AV_PIX_FMT_YUV420P},
    {PixelFormat::Rgb24, AV_PIX_FMT_RGB24},
};

// JPEG planes are full range; the plain planar formats with the range set from the source side
// avoid libswscale's deprecated "yuvj" names.
constexpr std::pair<JpegSampling, AVPixelFormat> kJpegFormats[] = {
    {JpegSampling::Yuv444, AV_PIX_FMT_YUV444P}, {JpegSampling::Yuv422, AV_PIX_FMT_YUV422P},
    {JpegSampling::Yuv420, AV_PIX_FMT_YUV420P}, {JpegSampling::Gray, AV_PIX_FMT_GRAY8},
    {JpegSampling::Yuv440, AV_PIX_FMT_YUV440P}, {JpegSampling::Yuv411, AV_PIX_FMT_YUV411P},
};

// A key without a row gives AV_PIX_FMT_NONE; Mjpg, for one, has no row in kRawFormats because it
// is no raw layout.
template <class Key, std::size_t N>
AVPixelFormat Lookup(const std::pair<Key, AVPixelFormat> (&table)[N], Key key) {
  for (const auto& [k, format] : table) {
    if (k == key) return format;
  }
  return AV_PIX_FMT_NONE;
}

}  // namespace

bool CanConvert(const PictureFormat& from, const PictureFormat& to) {
  return IsValidPictureFormat(from) && IsValidPictureFormat(to) && to.pixels != PixelFormat::Mjpg;
}

std::unique_ptr<FrameConverter> FrameConverter::Create(const PictureFormat& from, const PictureFormat& to) {
  if (!CanConvert(from, to)) return nullptr;
  std::unique_ptr<FrameConverter> converter(new FrameConverter(from, to));
  // libyuv is asked first, since it is the faster path; it declines MJPG and pairs of different
  // sizes, which fall through to the branches below.
  if (LibyuvConverter::Serves(from, to)) {
    converter->sameSize_ = LibyuvConverter::Create(from, to);
  } else if (from.pixels == PixelFormat::Mjpg) {
    // The scaler waits for the first picture, whose header tells the chroma layout.
    converter->decoder_ = JpegDecoder::Create();
    // Making the scaler now lets a refused raw pair fail in Create, and lets Convert use scaler_
    // without a null check.
    if (!converter->decoder_) return nullptr;
  } else if (!converter->ScalerFor(Lookup(kRawFormats, from.pixels), false)) {
    return nullptr;
  }
  return converter;
}

FrameConverter::FrameConverter(const PictureFormat& from, const PictureFormat& to) : source_(from), target_(to) {}

// Defined here, where the back-end classes are complete; the header only declares them, and
// unique_ptr needs the full type to delete its object.
FrameConverter::~FrameConverter() = default;

SwsScaler* FrameConverter::ScalerFor(int sourceFormat, bool fullRange) {
  const auto format = static_cast<AVPixelFormat>(sourceFormat);
  // Only the source format is compared. That is enough because sizes and target are fixed, and
  // fullRange is the same on each call of one converter: false for raw sources, true for MJPG. A
  // stream that goes from 4:2:2 to 4:2:0 JPEGs gets a new scaler at the first 4:2:0 picture. After
  // a failed creation the pointer is null, so the next call tries again.
  if (!scaler_ || scaler_->SourceFormat() != format) {
    scaler_ = SwsScaler::Create({format, source_.width, source_.height, fullRange},
                                {Lookup(kRawFormats, target_.pixels), target_.width, target_.height, false});
  }
  return scaler_.get();
}

ConvertStatus FrameConverter::Convert(const ConstPicture& from, const Picture& to) {
  if (sameSize_) return sameSize_->Convert(from, to) ? ConvertStatus::Ok : ConvertStatus::Failed;
  if (source_.pixels == PixelFormat::Mjpg) return ConvertJpeg(from, to);
  return scaler_->Scale(from, to) ? ConvertStatus::Ok : ConvertStatus::Failed;
}

ConvertStatus FrameConverter::ConvertJpeg(const ConstPicture& from, const Picture& to) {
  auto decoded = decoder_->Decode({from.planes[0], from.bytes}, source_.width, source_.height);
  if (const auto* status = std::get_if<ConvertStatus>(&decoded)) return *status;
  const DecodedJpeg& jpeg = std::get<DecodedJpeg>(decoded);
  // The decoded planes live in the decoder's buffer and are overwritten by the next Decode, so
  // they are scaled straight away.
  SwsScaler* scaler = ScalerFor(Lookup(kJpegFormats, jpeg.sampling), true);
  if (!scaler) return ConvertStatus::Failed;
  return scaler->Scale(jpeg.planes, to) ? ConvertStatus::Ok : ConvertStatus::Failed;
}

ConvertStatus FrameConverter::Convert(std::span<const std::uint8_t> from, std::span<std::uint8_t> to) {
  // The target is checked first, so when both buffers are short the result is TargetTooSmall. A
  // 640x480 Rgb24 target needs 640 * 480 * 3 = 921600 bytes.
  const std::optional<Picture> target = ViewOf(to, *PlaneLayoutOf(target_));
  if (!target) return ConvertStatus::TargetTooSmall;
  // A JPEG has no fixed length to check against, so this path never gives SourceTooSmall; an empty
  // buffer comes back from the decoder as Undecodable.
  if (source_.pixels == PixelFormat::Mjpg) return ConvertJpeg(CompressedView(from), *target);
  const std::optional<ConstPicture> source = ViewOf(from, *PlaneLayoutOf(source_));
  if (!source) return ConvertStatus::SourceTooSmall;
  return Convert(*source, *target);
}

}  // namespace ombrix::media
