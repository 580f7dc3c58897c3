/*
 * Reads a connection's media type into the picture format and frame interval the encoder opens
 * with, or refuses it. The subtype is looked up in a small table and the format block is checked
 * before it is read. The result then has to pass the rules of the picture format, of its I420
 * counterpart and of the encoder.
 */
#include "media/filters/dmo_wrapper/video_input.h"

#include <cstdlib>

#include "media/filters/dmo_wrapper/wmv2_parameters.h"

namespace ombrix::media {
namespace {

struct RawSubtype {
  const GUID* subtype;
  PixelFormat pixels;
};

constexpr RawSubtype kRawSubtypes[] = {
    {&MEDIASUBTYPE_YUY2, PixelFormat::Yuy2},
    {&MEDIASUBTYPE_I420, PixelFormat::I420},
};

std::optional<PixelFormat> PixelsOf(const GUID& subtype) {
  for (const RawSubtype& raw : kRawSubtypes) {
    if (*raw.subtype == subtype) return raw.pixels;
  }
  return std::nullopt;
}

}  // namespace

std::optional<VideoInput> VideoInputOf(const AM_MEDIA_TYPE& mt) {
  const std::optional<PixelFormat> pixels = PixelsOf(mt.subtype);
  // Both the pointer and the length must pass here, because the cast below reads a whole
  // VIDEOINFOHEADER.
  if (mt.majortype != MEDIATYPE_Video || !pixels || mt.formattype != FORMAT_VideoInfo || !mt.pbFormat ||
      mt.cbFormat < sizeof(VIDEOINFOHEADER)) {
    return std::nullopt;
  }
  const auto* format = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat);
  const LONG height = format->bmiHeader.biHeight;
  if (height == LONG{-2147483647 - 1}) return std::nullopt;  // no positive counterpart
  // A biHeight of -480 and one of 480 both give a height of 480.
  VideoInput input{{*pixels, format->bmiHeader.biWidth, std::abs(height)},
                   format->AvgTimePerFrame > 0 ? format->AvgTimePerFrame : kDefaultFrameInterval,
                   format};
  // The encoder's own picture is I420, which the conversion takes at even sizes only.
  if (!IsValidPictureFormat(input.picture) || !IsValidPictureFormat({PixelFormat::I420, input.picture.width, input.picture.height}) ||
      !Wmv2ParametersFor({input.picture.width, input.picture.height, input.frameInterval})) {
    return std::nullopt;
  }
  return input;
}

}  // namespace ombrix::media
