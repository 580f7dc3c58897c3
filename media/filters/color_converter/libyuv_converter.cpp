#include "media/filters/color_converter/libyuv_converter.h"

#include <libyuv.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace ombrix::media {
namespace {

// Rows of ARGB converted in one go on the routes through ARGB: small enough to stay in the cache
// between the two steps, at 1920 wide too.
constexpr int kArgbChunkRows = 8;
constexpr int kArgbBytesPerPixel = 4;

struct ArgbRows {
  std::uint8_t* data;
  int stride;
  int rows;
};

}  // namespace

struct LibyuvRoute {
  PixelFormat from;
  PixelFormat to;
  // libyuv's code: 0 on success.
  int (*convert)(const ConstPicture& from, const Picture& to, const PictureFormat& source, const ArgbRows& argb);
  bool throughArgb;
};

namespace {

using PackedToPacked = int (*)(const std::uint8_t*, int, std::uint8_t*, int, int, int);
using PackedToPlanar = int (*)(const std::uint8_t*, int, std::uint8_t*, int, std::uint8_t*, int, std::uint8_t*, int,
                               int, int);
using PlanarToPacked = int (*)(const std::uint8_t*, int, const std::uint8_t*, int, const std::uint8_t*, int,
                               std::uint8_t*, int, int, int);

// Plane copies with the C library's memcpy: libyuv's CopyPlane copies with "rep movsb", which
// some processors run ten times slower when the target lies just past the source in a page.
int CopyPlanes(const ConstPicture& from, const Picture& to, const PictureFormat& source, const ArgbRows&) {
  const PlaneLayout layout = *PlaneLayoutOf(source);  // packed: the strides are the row lengths
  for (int i = 0; i < layout.planes; ++i) {
    for (int row = 0; row < layout.rows[i]; ++row) {
      std::memcpy(to.planes[i] + static_cast<std::ptrdiff_t>(row) * to.strides[i],
                  from.planes[i] + static_cast<std::ptrdiff_t>(row) * from.strides[i], layout.strides[i]);
    }
  }
  return 0;
}

template <PackedToPlanar Convert>
int ToPlanar(const ConstPicture& from, const Picture& to, const PictureFormat& source, const ArgbRows&) {
  return Convert(from.planes[0], from.strides[0], to.planes[0], to.strides[0], to.planes[1], to.strides[1],
                 to.planes[2], to.strides[2], source.width, source.height);
}

template <PlanarToPacked Convert>
int FromPlanar(const ConstPicture& from, const Picture& to, const PictureFormat& source, const ArgbRows&) {
  return Convert(from.planes[0], from.strides[0], from.planes[1], from.strides[1], from.planes[2], from.strides[2],
                 to.planes[0], to.strides[0], source.width, source.height);
}

// Packed to packed through ARGB, a chunk of rows at a time; strides may be negative.
template <PackedToPacked ToArgb, PackedToPacked FromArgb>
int ThroughArgb(const ConstPicture& from, const Picture& to, const PictureFormat& source, const ArgbRows& argb) {
  const int width = source.width;
  for (int row = 0; row < source.height; row += argb.rows) {
    const int rows = std::min(argb.rows, source.height - row);
    const std::uint8_t* in = from.planes[0] + static_cast<std::ptrdiff_t>(row) * from.strides[0];
    std::uint8_t* out = to.planes[0] + static_cast<std::ptrdiff_t>(row) * to.strides[0];
    if (ToArgb(in, from.strides[0], argb.data, argb.stride, width, rows) != 0) return -1;
    if (FromArgb(argb.data, argb.stride, out, to.strides[0], width, rows) != 0) return -1;
  }
  return 0;
}

// Every raw pair. libyuv's RAW is our RGB24 (R, G, B in memory).
constexpr LibyuvRoute kRoutes[] = {
    {PixelFormat::Yuy2, PixelFormat::Yuy2, CopyPlanes, false},
    {PixelFormat::Yuy2, PixelFormat::I420, ToPlanar<libyuv::YUY2ToI420>, false},
    {PixelFormat::Yuy2, PixelFormat::Rgb24, ThroughArgb<libyuv::YUY2ToARGB, libyuv::ARGBToRAW>, true},
    {PixelFormat::I420, PixelFormat::Yuy2, FromPlanar<libyuv::I420ToYUY2>, false},
    {PixelFormat::I420, PixelFormat::I420, CopyPlanes, false},
    {PixelFormat::I420, PixelFormat::Rgb24, FromPlanar<libyuv::I420ToRAW>, false},
    {PixelFormat::Rgb24, PixelFormat::Yuy2, ThroughArgb<libyuv::RAWToARGB, libyuv::ARGBToYUY2>, true},
    {PixelFormat::Rgb24, PixelFormat::I420, ToPlanar<libyuv::RAWToI420>, false},
    {PixelFormat::Rgb24, PixelFormat::Rgb24, CopyPlanes, false},
};

const LibyuvRoute* RouteFor(const PictureFormat& from, const PictureFormat& to) {
  if (from.width != to.width || from.height != to.height) return nullptr;
  if (!IsValidPictureFormat(from) || !IsValidPictureFormat(to)) return nullptr;
  for (const LibyuvRoute& route : kRoutes) {
    if (route.from == from.pixels && route.to == to.pixels) return &route;
  }
  return nullptr;
}

}  // namespace

bool LibyuvConverter::Serves(const PictureFormat& from, const PictureFormat& to) { return RouteFor(from, to); }

std::unique_ptr<LibyuvConverter> LibyuvConverter::Create(const PictureFormat& from, const PictureFormat& to) {
  const LibyuvRoute* route = RouteFor(from, to);
  if (!route) return nullptr;
  return std::unique_ptr<LibyuvConverter>(new LibyuvConverter(*route, from));
}

LibyuvConverter::LibyuvConverter(const LibyuvRoute& route, const PictureFormat& source)
    : route_(route), source_(source) {
  if (route.throughArgb) argbRows_.resize(static_cast<std::size_t>(source.width) * kArgbBytesPerPixel * kArgbChunkRows);
}

bool LibyuvConverter::Convert(const ConstPicture& from, const Picture& to) {
  const ArgbRows argb{argbRows_.data(), source_.width * kArgbBytesPerPixel, kArgbChunkRows};
  return route_.convert(from, to, source_, argb) == 0;
}

}  // namespace ombrix::media
