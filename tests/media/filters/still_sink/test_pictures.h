// Pictures for the still sink tests, and JPEG readers to check what was written.
//
// MakePicture has a textured top half and a flat bottom half of another brightness and colour,
// so JPEG size grows with quality and a decoded picture shows whether rows and colours kept their
// place. The band pictures hold flat vertical bands of given levels, each band whole JPEG blocks
// wide, so a decoded band's inside reads its level without ringing from its neighbours.
// Pure functions; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <vector>

#include "media/filters/still_sink/jpeg_encoder.h"

namespace ombrix::media::still::testing {

struct TestPicture {
  RawLayout layout;
  int width;
  int height;
  bool bottomUp;
  std::vector<BYTE> bytes;

  RawPicture View() const { return {layout, width, height, bottomUp, bytes}; }
};

// The top half is textured and dark red, the bottom half flat bright blue.
TestPicture MakePicture(RawLayout layout, int width, int height, bool bottomUp = false);

struct Yuv {
  int y, u, v;
};

constexpr int kBandWidth = 32;  // two 4:2:2 or 4:2:0 blocks
constexpr int kBandHeight = 32;

// Band i of YUY2 or I420 is bands[i], as video-range Y'CbCr.
TestPicture MakeYuvBands(RawLayout layout, std::span<const Yuv> bands);
// Band i of a top-down BGR24 picture is grey of level greys[i] in all three channels.
TestPicture MakeGreyBgrBands(std::span<const int> greys);

// The lowest and highest value found in a region.
struct ValueSpan {
  int low;
  int high;
};

struct DecodedJpeg {
  int width;
  int height;
  std::vector<BYTE> rgb;  // top-down, 3 bytes a pixel

  // The mean of channel (0 R, 1 G, 2 B) over the rows [firstRow, lastRow).
  double MeanOf(int channel, int firstRow, int lastRow) const;
  // The values of channel inside band `band` of a band picture, its edges left out.
  ValueSpan InBand(int channel, int band) const;
};

// The planes as the JPEG stores them, before any colour conversion.
struct DecodedPlanes {
  struct Plane {
    int width;
    int height;
    std::vector<BYTE> bytes;
  };
  int width;
  int height;
  std::array<Plane, 3> planes;  // Y', Cb, Cr

  // The values of plane (0 Y', 1 Cb, 2 Cr) inside band `band` of a band picture, its edges left
  // out (subsampled planes scaled to match).
  ValueSpan InBand(int plane, int band) const;
};

std::optional<DecodedJpeg> DecodeJpeg(std::span<const BYTE> jpeg);
std::optional<DecodedPlanes> DecodeJpegPlanes(std::span<const BYTE> jpeg);
std::vector<BYTE> ReadWholeFile(const std::filesystem::path& path);

const char* LayoutName(RawLayout layout);

}  // namespace ombrix::media::still::testing

namespace ombrix::media::still {
// Shows a layout by name in test names and failures (GoogleTest finds it beside the type).
void PrintTo(RawLayout layout, std::ostream* os);
}  // namespace ombrix::media::still
