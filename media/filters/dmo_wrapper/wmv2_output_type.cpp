/*
 * Builds the media type that describes the coded stream to whatever is connected to the encoder's
 * output. Size and bit rate come from the encoder's parameters and the rectangles from the input
 * type. The codec's extradata is appended to the header, so one format block carries both.
 */
#include "media/filters/dmo_wrapper/wmv2_output_type.h"

#include <cstring>
#include <vector>

namespace ombrix::media {

LONG MaxWmv2FrameBytes(const Wmv2Parameters& parameters) {
  const std::int64_t luma = std::int64_t{parameters.width} * parameters.height;
  // Each chroma plane has half the width and height, rounded up. At 640x480 that is 76800 bytes
  // beside 307200 of luma, so the result is 2 * (307200 + 153600) = 921600.
  const std::int64_t chroma = std::int64_t{(parameters.width + 1) / 2} * ((parameters.height + 1) / 2);
  return static_cast<LONG>(2 * (luma + 2 * chroma));
}

HRESULT MakeWmv2OutputType(const VIDEOINFOHEADER& input, REFERENCE_TIME frameInterval,
                           const Wmv2Parameters& parameters, std::span<const std::uint8_t> extradata,
                           MediaType* out) {
  VIDEOINFOHEADER video{};
  video.rcSource = input.rcSource;
  video.rcTarget = input.rcTarget;
  video.dwBitRate = static_cast<DWORD>(parameters.bitRate);
  video.AvgTimePerFrame = frameInterval;
  BITMAPINFOHEADER& bitmap = video.bmiHeader;
  bitmap.biSize = static_cast<DWORD>(sizeof(BITMAPINFOHEADER) + extradata.size());
  bitmap.biWidth = parameters.width;
  bitmap.biHeight = parameters.height;
  bitmap.biPlanes = 1;
  bitmap.biBitCount = 24;
  bitmap.biCompression = kWmv2FourCC;
  bitmap.biSizeImage = static_cast<DWORD>(MaxWmv2FrameBytes(parameters));

  std::vector<BYTE> format(sizeof video + extradata.size());
  std::memcpy(format.data(), &video, sizeof video);
  if (!extradata.empty()) std::memcpy(format.data() + sizeof video, extradata.data(), extradata.size());

  AM_MEDIA_TYPE mt{};
  mt.majortype = MEDIATYPE_Video;
  mt.subtype = MEDIASUBTYPE_WMV2;
  mt.bFixedSizeSamples = FALSE;
  mt.bTemporalCompression = TRUE;
  mt.lSampleSize = 0;
  mt.formattype = FORMAT_VideoInfo;
  mt.cbFormat = static_cast<ULONG>(format.size());
  // The block is borrowed from the local vector, so mt must not outlive this function.
  mt.pbFormat = format.data();
  return out->Set(mt);
}

}  // namespace ombrix::media
