// The media type of the encoder's output, as the ASF multiplexer reads it.
//
// MEDIATYPE_Video, MEDIASUBTYPE_WMV2, FORMAT_VideoInfo, variable-size samples with temporal
// compression. The format block is a VIDEOINFOHEADER immediately followed by the codec's 4
// extradata bytes (cbFormat = sizeof(VIDEOINFOHEADER) + 4), which a decoder needs and the
// container must store with the stream:
//   rcSource, rcTarget    copied from the input
//   dwBitRate             the encoder's target bit rate (bits per second)
//   AvgTimePerFrame       the input's frame interval
//   bmiHeader.biSize      sizeof(BITMAPINFOHEADER) + 4: the extradata counts as part of it
//   biWidth, biHeight     the picture size (biHeight positive)
//   biPlanes 1, biBitCount 24, biCompression 'WMV2' (0x32564D57)
//   biSizeImage           the largest coded frame the output's samples hold
// Pure function: any thread.
#pragma once

#include <cstdint>
#include <span>

#include "media/filter_base/media_type.h"
#include "media/filters/dmo_wrapper/wmv2_parameters.h"

namespace ombrix::media {

constexpr DWORD kWmv2FourCC = 0x32564D57;  // 'W' 'M' 'V' '2' in memory order

// Room for one coded frame: twice the bytes of the raw I420 picture, far above what the codec
// makes of any camera picture.
LONG MaxWmv2FrameBytes(const Wmv2Parameters& parameters);

// E_OUTOFMEMORY leaves *out empty.
HRESULT MakeWmv2OutputType(const VIDEOINFOHEADER& input, REFERENCE_TIME frameInterval,
                           const Wmv2Parameters& parameters, std::span<const std::uint8_t> extradata,
                           MediaType* out);

}  // namespace ombrix::media
