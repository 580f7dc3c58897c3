/*
 * Translates between DirectShow media types and picture formats through one table, kSubtypes,
 * searched by subtype GUID when reading a type and by pixel format when building one.
 * VideoPictureOf checks a type and settles its layout and row order; ReadView and WriteView then
 * apply that result to a sample's bytes. Nothing is kept between calls.
 */
#include "media/filters/color_converter/video_format/video_format.h"

#include <cstdlib>

#include "media/base/clock.h"

namespace ombrix::media {
namespace {

struct SubtypeRow {
  const GUID* subtype;
  PixelFormat pixels;
  DWORD compression;  // biCompression: a FourCC, or 0 (BI_RGB)
  WORD bitCount;
  int rowAlignment;
};

constexpr SubtypeRow kSubtypes[] = {
    {&MEDIASUBTYPE_YUY2, PixelFormat::Yuy2, 0x32595559, 16, 1},
    {&MEDIASUBTYPE_I420, PixelFormat::I420, 0x30323449, 12, 1},
    {&MEDIASUBTYPE_RGB24, PixelFormat::Rgb24, 0, 24, 4},
    {&MEDIASUBTYPE_MJPG, PixelFormat::Mjpg, 0x47504A4D, 24, 1},
};

const SubtypeRow* RowOf(const GUID& subtype) {
  for (const auto& row : kSubtypes) {
    if (*row.subtype == subtype) return &row;
  }
  return nullptr;
}

const SubtypeRow* RowOf(PixelFormat pixels) {
  for (const auto& row : kSubtypes) {
    if (row.pixels == pixels) return &row;
  }
  return nullptr;
}

// The result points into mt's own format block, so it must not be used after mt is freed or
// changed. The length is tested before the cast, so that reading header fields cannot run past a
// short block.
const VIDEOINFOHEADER* VideoInfoOf(const AM_MEDIA_TYPE& mt) {
  if (mt.majortype != MEDIATYPE_Video || mt.formattype != FORMAT_VideoInfo) return nullptr;
  if (!mt.pbFormat || mt.cbFormat < sizeof(VIDEOINFOHEADER)) return nullptr;
  return reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat);
}

}  // namespace

std::optional<VideoPicture> VideoPictureOf(const AM_MEDIA_TYPE& mt) {
  const VIDEOINFOHEADER* info = VideoInfoOf(mt);
  const SubtypeRow* row = RowOf(mt.subtype);
  if (!info || !row) return std::nullopt;
  const BITMAPINFOHEADER& bitmap = info->bmiHeader;
  // INT32_MIN has no positive counterpart in an int, so it must be refused before std::abs is
  // applied.
  if (bitmap.biHeight == INT32_MIN) return std::nullopt;
  VideoPicture picture;
  picture.format = {row->pixels, bitmap.biWidth, std::abs(bitmap.biHeight)};
  if (!IsValidPictureFormat(picture.format)) return std::nullopt;
  // For RGB24 a biHeight of 480 gives bottomUp true and -480 gives false; both give a picture
  // height of 480. For the other formats the sign is ignored.
  picture.bottomUp = row->pixels == PixelFormat::Rgb24 && bitmap.biHeight > 0;
  // An empty layout is how ReadView and WriteView recognise a compressed picture.
  if (row->pixels != PixelFormat::Mjpg) picture.layout = PlaneLayoutOf(picture.format, row->rowAlignment);
  picture.frameInterval = info->AvgTimePerFrame;
  return picture;
}

HRESULT MakeVideoMediaType(const PictureFormat& format, REFERENCE_TIME frameInterval, MediaType* out) {
  const SubtypeRow* row = RowOf(format.pixels);
  const auto layout = row ? PlaneLayoutOf(format, row->rowAlignment) : std::nullopt;
  if (!layout) return E_INVALIDARG;
  VIDEOINFOHEADER info{};
  info.rcSource = {0, 0, format.width, format.height};
  info.rcTarget = info.rcSource;
  info.AvgTimePerFrame = frameInterval;
  BITMAPINFOHEADER& bitmap = info.bmiHeader;
  bitmap.biSize = sizeof(BITMAPINFOHEADER);
  bitmap.biWidth = format.width;
  bitmap.biHeight = format.pixels == PixelFormat::Rgb24 ? -format.height : format.height;
  bitmap.biPlanes = 1;
  bitmap.biBitCount = row->bitCount;
  bitmap.biCompression = row->compression;
  bitmap.biSizeImage = static_cast<DWORD>(layout->bytes);
  if (frameInterval > 0) {
    // A 640x480 YUY2 frame of 614,400 bytes at an interval of 333333 gives 147,456,147 bits per
    // second. An interval of 0 or less skips the division and leaves the rate at 0.
    info.dwBitRate = static_cast<DWORD>(static_cast<long double>(layout->bytes) * 8 * UNITS_PER_SECOND / frameInterval);
  }

  AM_MEDIA_TYPE mt{};
  mt.majortype = MEDIATYPE_Video;
  mt.subtype = *row->subtype;
  mt.bFixedSizeSamples = TRUE;
  mt.lSampleSize = bitmap.biSizeImage;
  mt.formattype = FORMAT_VideoInfo;
  mt.cbFormat = sizeof(info);
  // The block is the local info, so this pointer is good only until the function returns.
  mt.pbFormat = reinterpret_cast<BYTE*>(&info);
  return out->Set(mt);
}

std::optional<ConstPicture> ReadView(const VideoPicture& picture, std::span<const std::uint8_t> bytes) {
  if (!picture.layout) return CompressedView(bytes);
  auto view = ViewOf(bytes, *picture.layout);
  // Only the view is turned; the sample's bytes are const and stay where they are.
  if (view && picture.bottomUp) view = RowsReversed(*view, *picture.layout);
  return view;
}

std::optional<Picture> WriteView(const VideoPicture& picture, std::span<std::uint8_t> bytes) {
  // Compressed pictures have no rows to write into, so unlike ReadView this gives nothing for
  // them.
  if (!picture.layout) return std::nullopt;
  auto view = ViewOf(bytes, *picture.layout);
  if (view && picture.bottomUp) view = RowsReversed(*view, *picture.layout);
  return view;
}

}  // namespace ombrix::media
