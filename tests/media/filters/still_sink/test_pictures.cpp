/*
 * Builds raw pictures by asking a colour function for the value at each (x, y), and reads JPEGs
 * back for comparison. The two Make functions for bands and MakePicture choose the colour
 * function, and one packer per layout turns its answers into bytes. On the way back a JPEG becomes
 * either RGB or its stored planes, and both kinds measure a band through SpanInBand. Coordinates
 * handed to colour functions are top-down whatever the storage order, so the same expectations
 * hold for every layout.
 */
#include "tests/media/filters/still_sink/test_pictures.h"

#include <turbojpeg.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

namespace ombrix::media::still::testing {
namespace {

// Field order is the byte order of a BGR24 pixel, so the initialisers here read blue, green, red.
struct Bgr {
  int b, g, r;
};
using YuvAt = std::function<Yuv(int x, int y)>;
using BgrAt = std::function<Bgr(int x, int y)>;

// Brighter than any textured pixel: the top half's luma ends at 120, so swapped halves show up in
// the mean brightness.
constexpr Yuv kBottomYuv{180, 200, 100};  // bright blue
constexpr Bgr kBottomBgr{220, 140, 90};
constexpr int kBandMargin = 4;  // left out at each edge of a band: chroma upsampling blurs there

// Deterministic texture: the top half's colour at (x, y).
int Texture(int x, int y) { return static_cast<int>((x * 7919u + y * 104729u + x * y * 31u) % 61u); }
// Texture gives 0 to 60, so luma runs from 60 to 120 and stays in video range, while chroma is
// constant.
Yuv TopYuv(int x, int y) { return {60 + Texture(x, y), 110, 170}; }  // dark red
// Blue and green run from 30 to 60 and red from 120 to 180, so red stays dominant at every texture
// value.
Bgr TopBgr(int x, int y) { return {30 + Texture(x, y) / 2, 30 + Texture(x, y) / 2, 120 + Texture(x, y)}; }

// Integer division gives the middle row of an odd height to the bottom half: of 5 rows, 0 and 1
// are top.
bool InTop(int y, int height) { return y < height / 2; }

// Width has to be even, because pixels are written in pairs of four bytes with no gap between
// rows.
TestPicture Yuy2(int width, int height, const YuvAt& colourAt) {
  TestPicture picture{RawLayout::Yuy2, width, height, false, std::vector<BYTE>(RawPictureBytes(RawLayout::Yuy2, width, height))};
  BYTE* p = picture.bytes.data();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; x += 2, p += 4) {
      const Yuv a = colourAt(x, y);
      const Yuv b = colourAt(x + 1, y);
      p[0] = static_cast<BYTE>(a.y);
      p[1] = static_cast<BYTE>(a.u);
      p[2] = static_cast<BYTE>(b.y);
      // The pair shares one chroma sample, taken from its left pixel; b's u and v are dropped.
      p[3] = static_cast<BYTE>(a.v);
    }
  return picture;
}

// Lays out a full-size luma plane, then U and V at half width and half height. Both sides have to
// be even: a 4x4 picture has luma at 0, U at 16 and V at 20, 24 bytes in all.
TestPicture I420(int width, int height, const YuvAt& colourAt) {
  TestPicture picture{RawLayout::I420, width, height, false, std::vector<BYTE>(RawPictureBytes(RawLayout::I420, width, height))};
  BYTE* luma = picture.bytes.data();
  BYTE* u = luma + width * height;
  BYTE* v = u + width * height / 4;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Yuv c = colourAt(x, y);
      luma[y * width + x] = static_cast<BYTE>(c.y);
      // Chroma is the top left pixel's of each 2x2 square, not an average.
      if (x % 2 == 0 && y % 2 == 0) {
        u[(y / 2) * (width / 2) + x / 2] = static_cast<BYTE>(c.u);
        v[(y / 2) * (width / 2) + x / 2] = static_cast<BYTE>(c.v);
      }
    }
  return picture;
}

TestPicture Bgr24(int width, int height, bool bottomUp, const BgrAt& colourAt) {
  TestPicture picture{RawLayout::Bgr24, width, height, bottomUp,
                      std::vector<BYTE>(RawPictureBytes(RawLayout::Bgr24, width, height))};
  // Taken from the buffer size, so any row padding counted by RawPictureBytes is stepped over and
  // stays zero. The height must not be 0.
  const size_t stride = picture.bytes.size() / height;
  for (int y = 0; y < height; ++y) {
    // Only the storage row is flipped: bottom-up, picture row 0 goes into the last row of the
    // buffer.
    BYTE* row = picture.bytes.data() + stride * (bottomUp ? height - 1 - y : y);
    for (int x = 0; x < width; ++x) {
      const Bgr c = colourAt(x, y);
      row[3 * x] = static_cast<BYTE>(c.b);
      row[3 * x + 1] = static_cast<BYTE>(c.g);
      row[3 * x + 2] = static_cast<BYTE>(c.r);
    }
  }
  return picture;
}

// The lowest and highest of value(x, y) over band `band`'s inside, in a plane of `width` columns
// that stands for a picture `pictureWidth` wide (a subsampled plane is narrower) and `rows` rows
// for the picture's kBandHeight.
ValueSpan SpanInBand(int band, int width, int pictureWidth, int rows, const std::function<int(int, int)>& value) {
  // Margins are applied in picture pixels and then scaled to the plane. Band 1 of a 128 wide
  // picture covers pixels 36 to 59; in a plane 64 wide that is columns 18 to 29.
  const int first = (band * kBandWidth + kBandMargin) * width / pictureWidth;
  const int last = ((band + 1) * kBandWidth - kBandMargin) * width / pictureWidth;
  const int firstRow = kBandMargin * rows / kBandHeight;
  const int lastRow = (kBandHeight - kBandMargin) * rows / kBandHeight;
  // Starts inverted so that the first value sets both ends; an empty region would return it as it
  // is.
  ValueSpan span{255, 0};
  for (int y = firstRow; y < lastRow; ++y)
    for (int x = first; x < last; ++x) {
      span.low = std::min(span.low, value(x, y));
      span.high = std::max(span.high, value(x, y));
    }
  return span;
}

}  // namespace

TestPicture MakePicture(RawLayout layout, int width, int height, bool bottomUp) {
  // Rows and colours are decided here once, so YUY2 and I420 hold the same picture apart from
  // chroma sampling.
  const auto yuvAt = [height](int x, int y) { return InTop(y, height) ? TopYuv(x, y) : kBottomYuv; };
  switch (layout) {
    case RawLayout::Yuy2:
      return Yuy2(width, height, yuvAt);
    case RawLayout::I420:
      return I420(width, height, yuvAt);
    case RawLayout::Bgr24:
      return Bgr24(width, height, bottomUp,
                   [height](int x, int y) { return InTop(y, height) ? TopBgr(x, y) : kBottomBgr; });
  }
  return {};
}

TestPicture MakeYuvBands(RawLayout layout, std::span<const Yuv> bands) {
  const int width = static_cast<int>(bands.size()) * kBandWidth;
  const auto yuvAt = [bands](int x, int) { return bands[static_cast<size_t>(x / kBandWidth)]; };
  // Every layout other than I420 yields YUY2 here, so a BGR24 request does not give a BGR24
  // picture.
  return layout == RawLayout::I420 ? I420(width, kBandHeight, yuvAt) : Yuy2(width, kBandHeight, yuvAt);
}

TestPicture MakeGreyBgrBands(std::span<const int> greys) {
  const int width = static_cast<int>(greys.size()) * kBandWidth;
  return Bgr24(width, kBandHeight, false, [greys](int x, int) {
    const int grey = greys[static_cast<size_t>(x / kBandWidth)];
    return Bgr{grey, grey, grey};
  });
}

// An empty row range divides zero by zero, so lastRow has to be greater than firstRow.
double DecodedJpeg::MeanOf(int channel, int firstRow, int lastRow) const {
  double sum = 0;
  for (int y = firstRow; y < lastRow; ++y)
    for (int x = 0; x < width; ++x) sum += rgb[(static_cast<size_t>(y) * width + x) * 3 + channel];
  return sum / (static_cast<double>(lastRow - firstRow) * width);
}

ValueSpan DecodedJpeg::InBand(int channel, int band) const {
  return SpanInBand(band, width, width, height,
                    [&](int x, int y) { return rgb[(static_cast<size_t>(y) * width + x) * 3 + channel]; });
}

ValueSpan DecodedPlanes::InBand(int plane, int band) const {
  const Plane& p = planes[static_cast<size_t>(plane)];
  // Passing both the plane's width and the picture's lets the same band number work for luma and
  // for subsampled chroma.
  return SpanInBand(band, p.width, width, p.height,
                    [&](int x, int y) { return p.bytes[static_cast<size_t>(y) * p.width + x]; });
}

std::optional<DecodedJpeg> DecodeJpeg(std::span<const BYTE> jpeg) {
  tjhandle handle = tjInitDecompress();
  if (!handle) return std::nullopt;
  DecodedJpeg decoded{};
  int subsampling = 0;
  int colorspace = 0;
  // Filled only after both the header and the pixels decode, so a failure in either gives nullopt
  // and the handle is still destroyed below.
  std::optional<DecodedJpeg> result;
  if (tjDecompressHeader3(handle, jpeg.data(), jpeg.size(), &decoded.width, &decoded.height, &subsampling,
                          &colorspace) == 0) {
    decoded.rgb.resize(static_cast<size_t>(decoded.width) * decoded.height * 3);
    // The pitch of 0 means tightly packed rows, which is what the width * 3 indexing elsewhere
    // relies on.
    if (tjDecompress2(handle, jpeg.data(), jpeg.size(), decoded.rgb.data(), decoded.width, 0, decoded.height,
                      TJPF_RGB, 0) == 0)
      result = std::move(decoded);
  }
  tjDestroy(handle);
  return result;
}

std::optional<DecodedPlanes> DecodeJpegPlanes(std::span<const BYTE> jpeg) {
  tjhandle handle = tjInitDecompress();
  if (!handle) return std::nullopt;
  DecodedPlanes decoded{};
  int subsampling = 0;
  int colorspace = 0;
  std::optional<DecodedPlanes> result;
  // Other colour spaces, greyscale among them, give nullopt, since three planes are read below.
  if (tjDecompressHeader3(handle, jpeg.data(), jpeg.size(), &decoded.width, &decoded.height, &subsampling,
                          &colorspace) == 0 &&
      colorspace == TJCS_YCbCr) {
    unsigned char* planes[3];
    for (int i = 0; i < 3; ++i) {
      DecodedPlanes::Plane& plane = decoded.planes[static_cast<size_t>(i)];
      // Plane sizes follow the file's own subsampling: 4:2:0 at 64x32 gives chroma planes of
      // 32x16.
      plane.width = tjPlaneWidth(i, decoded.width, subsampling);
      plane.height = tjPlaneHeight(i, decoded.height, subsampling);
      plane.bytes.resize(static_cast<size_t>(plane.width) * plane.height);
      planes[i] = plane.bytes.data();
    }
    // The null strides mean each row is as long as its plane is wide, matching the buffers sized
    // above.
    if (tjDecompressToYUVPlanes(handle, jpeg.data(), jpeg.size(), planes, decoded.width, nullptr, decoded.height, 0) ==
        0)
      result = std::move(decoded);
  }
  tjDestroy(handle);
  return result;
}

// A file that cannot be opened reads as empty, which DecodeJpeg then turns into nullopt.
std::vector<BYTE> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const char* LayoutName(RawLayout layout) {
  switch (layout) {
    case RawLayout::Yuy2:
      return "Yuy2";
    case RawLayout::I420:
      return "I420";
    case RawLayout::Bgr24:
      return "Bgr24";
  }
  return "unknown";
}

}  // namespace ombrix::media::still::testing

namespace ombrix::media::still {
void PrintTo(RawLayout layout, std::ostream* os) { *os << testing::LayoutName(layout); }
}  // namespace ombrix::media::still
