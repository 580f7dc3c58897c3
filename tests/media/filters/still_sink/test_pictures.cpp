/*
 * Fills raw pictures pixel by pixel in three layouts and reads JPEGs back through TurboJPEG.
 * MakePicture picks the filler for a layout, and the fillers share one rule for where the top half
 * ends. Pixels depend only on their coordinates and the picture's size, so equal arguments give
 * equal bytes and the tests may compare file sizes.
 */
#include "tests/media/filters/still_sink/test_pictures.h"

#include <turbojpeg.h>

#include <fstream>
#include <iterator>

namespace ombrix::media::still::testing {
namespace {

struct Yuv {
  int y, u, v;
};
struct Bgr {
  int b, g, r;
};

// Neutral chroma is 128: U well above it and V below it give blue.
constexpr Yuv kBottomYuv{180, 200, 100};  // bright blue
constexpr Bgr kBottomBgr{220, 140, 90};

// Deterministic texture: the top half's colour at (x, y).
int Texture(int x, int y) { return static_cast<int>((x * 7919u + y * 104729u + x * y * 31u) % 61u); }
// Texture gives 0 to 60, so the luma runs from 60 to 120. The chroma is constant, with V above 128
// for red.
Yuv TopYuv(int x, int y) { return {60 + Texture(x, y), 110, 170}; }  // dark red
// Blue and green run from 30 to 60 and red from 120 to 180, so red leads by at least 90 at each
// pixel.
Bgr TopBgr(int x, int y) { return {30 + Texture(x, y) / 2, 30 + Texture(x, y) / 2, 120 + Texture(x, y)}; }

// Integer division gives the middle row of an odd height to the bottom: of 47 rows, 0 to 22 are
// the top.
bool InTop(int y, int height) { return y < height / 2; }

TestPicture Yuy2(int width, int height) {
  TestPicture picture{RawLayout::Yuy2, width, height, false, std::vector<BYTE>(RawPictureBytes(RawLayout::Yuy2, width, height))};
  BYTE* p = picture.bytes.data();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; x += 2, p += 4) {
      // Two neighbouring pixels share four bytes, Y U Y V, and the chroma comes from the left one.
      // The width must be even, or the last pair would run past the row.
      const Yuv a = InTop(y, height) ? TopYuv(x, y) : kBottomYuv;
      const Yuv b = InTop(y, height) ? TopYuv(x + 1, y) : kBottomYuv;
      p[0] = static_cast<BYTE>(a.y);
      p[1] = static_cast<BYTE>(a.u);
      p[2] = static_cast<BYTE>(b.y);
      p[3] = static_cast<BYTE>(a.v);
    }
  return picture;
}

TestPicture I420(int width, int height) {
  TestPicture picture{RawLayout::I420, width, height, false, std::vector<BYTE>(RawPictureBytes(RawLayout::I420, width, height))};
  BYTE* luma = picture.bytes.data();
  // The planes follow each other: at 320 x 240 the luma takes 76800 bytes, U starts at 76800 and V
  // at 96000. Both sides must be even.
  BYTE* u = luma + width * height;
  BYTE* v = u + width * height / 4;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Yuv c = InTop(y, height) ? TopYuv(x, y) : kBottomYuv;
      luma[y * width + x] = static_cast<BYTE>(c.y);
      // One chroma sample serves a block of 2 x 2 pixels and is taken from its top left one. At
      // width 320, pixel (6, 4) goes to index 2 * 160 + 3 = 323.
      if (x % 2 == 0 && y % 2 == 0) {
        u[(y / 2) * (width / 2) + x / 2] = static_cast<BYTE>(c.u);
        v[(y / 2) * (width / 2) + x / 2] = static_cast<BYTE>(c.v);
      }
    }
  return picture;
}

TestPicture Bgr24(int width, int height, bool bottomUp) {
  TestPicture picture{RawLayout::Bgr24, width, height, bottomUp,
                      std::vector<BYTE>(RawPictureBytes(RawLayout::Bgr24, width, height))};
  // Derived from the total size, so any row padding that RawPictureBytes counts is skipped and
  // stays zero.
  const size_t stride = picture.bytes.size() / height;
  for (int y = 0; y < height; ++y) {
    // Bottom-up storage puts the picture's first row last: of 240 rows, row 0 goes to position
    // 239.
    BYTE* row = picture.bytes.data() + stride * (bottomUp ? height - 1 - y : y);
    for (int x = 0; x < width; ++x) {
      const Bgr c = InTop(y, height) ? TopBgr(x, y) : kBottomBgr;
      row[3 * x] = static_cast<BYTE>(c.b);
      row[3 * x + 1] = static_cast<BYTE>(c.g);
      row[3 * x + 2] = static_cast<BYTE>(c.r);
    }
  }
  return picture;
}

}  // namespace

TestPicture MakePicture(RawLayout layout, int width, int height, bool bottomUp) {
  switch (layout) {
    case RawLayout::Yuy2:
      return Yuy2(width, height);
    case RawLayout::I420:
      return I420(width, height);
    case RawLayout::Bgr24:
      return Bgr24(width, height, bottomUp);
  }
  return {};
}

double DecodedJpeg::MeanOf(int channel, int firstRow, int lastRow) const {
  double sum = 0;
  for (int y = firstRow; y < lastRow; ++y)
    for (int x = 0; x < width; ++x) sum += rgb[(static_cast<size_t>(y) * width + x) * 3 + channel];
  // The range must hold at least one row, or this divides by zero.
  return sum / (static_cast<double>(lastRow - firstRow) * width);
}

std::optional<DecodedJpeg> DecodeJpeg(std::span<const BYTE> jpeg) {
  tjhandle handle = tjInitDecompress();
  if (!handle) return std::nullopt;
  DecodedJpeg decoded{};
  int subsampling = 0;
  int colorspace = 0;
  // Filled only when both steps succeed. The failures below fall through instead of returning, so
  // the handle is destroyed on every path.
  std::optional<DecodedJpeg> result;
  if (tjDecompressHeader3(handle, jpeg.data(), jpeg.size(), &decoded.width, &decoded.height, &subsampling,
                          &colorspace) == 0) {
    decoded.rgb.resize(static_cast<size_t>(decoded.width) * decoded.height * 3);
    // A pitch of 0 means rows without padding, which matches the size reserved above and the
    // indexing in MeanOf.
    if (tjDecompress2(handle, jpeg.data(), jpeg.size(), decoded.rgb.data(), decoded.width, 0, decoded.height,
                      TJPF_RGB, 0) == 0)
      result = std::move(decoded);
  }
  tjDestroy(handle);
  return result;
}

std::vector<BYTE> ReadWholeFile(const std::filesystem::path& path) {
  // A file that cannot be opened reads as no bytes, so DecodeJpeg then finds no picture and the
  // test fails there.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace ombrix::media::still::testing
