// The frame stripe: a frame's sequence number and stream time written as large dark and light
// blocks along the bottom edge of the picture, so that a still, a recorded and decoded frame or a
// screenshot of the preview can be matched to the frame the camera made.
//
// Layout, relative to the picture (W x H pixels, integer division throughout):
//   - The stripe is the bottom band of height H / 6, divided into 4 rows of 24 cells: cell (r, c)
//     spans x in [c*W/24, (c+1)*W/24) and y in [top + r*band/4, top + (r+1)*band/4), where
//     band = H / 6 and top = H - band. At 176x144 a cell is 7x6 pixels, at 1920x1080 80x45.
//   - Cells are numbered row-major, top row first, left to right; each carries one bit, light 1
//     and dark 0 (luma 190 and 64 as written). The step between them is kept under 128 so that a
//     cell turning over between two frames fits one inter block of an MPEG-4-style encoder at its
//     finest quantiser; a full black-to-white step is clipped there and comes out grey.
//   - Cells 0-7: the start marker 1,0,1,1,0,0,1,0. The reader takes its white and black levels
//     from it, so a picture whose levels were shifted or squeezed still reads.
//   - Cells 8-39: the sequence number, 32 bits, most significant first.
//   - Cells 40-79: the stream time in 100-ns units modulo 2^40 (about 30.5 hours), 40 bits, most
//     significant first.
//   - Cells 80-95: CRC-16 (polynomial 0x1021, initial value 0xFFFF, no reflection) over the
//     sequence number (4 bytes) and the time (5 bytes), both big-endian, most significant first.
// The reader averages the middle half of each cell, so blurred edges, JPEG ringing and scaling
// leave the bits intact; a cell too close to the middle level fails the read instead of guessing.
//
// Pure functions on caller-owned pixels; thread-safe. Images are borrowed for the call; a
// negative stride walks the rows upwards (a bottom-up bitmap given by its last row).
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrix::media::camera {

// The pixel layouts the stripe is written into and read from. For the RGB layouts the reader
// averages the three colour bytes, so RGB and BGR orders read alike; Rgb32's fourth byte is
// ignored.
enum class StripePixels {
  Luma8,   // one luma byte per pixel
  Yuy2,    // Y0 U Y1 V per two pixels
  Rgb24,   // three bytes per pixel
  Rgb32,   // four bytes per pixel, colour in the first three
};

struct StripeImage {
  const std::uint8_t* data = nullptr;  // first byte of the top row
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;  // bytes from one row to the next
  StripePixels pixels = StripePixels::Luma8;
};

struct MutableStripeImage {
  std::uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;
  StripePixels pixels = StripePixels::Luma8;
};

struct FrameStamp {
  std::uint32_t sequence = 0;
  std::int64_t streamTime = 0;  // 100-ns units, 0 .. 2^40 - 1 when read back
  friend bool operator==(const FrameStamp&, const FrameStamp&) = default;
};

// Why a read failed.
enum class StripeError {
  None,
  TooSmall,     // narrower than 48 or lower than 48 pixels: cells would be under 2 pixels
  NoMarker,     // the start marker is missing or has too little contrast
  UnclearCell,  // a cell is neither clearly white nor clearly black
  BadCheck,     // every cell is clear but the CRC does not match
};

struct StripeReading {
  StripeError error = StripeError::None;
  FrameStamp stamp;  // valid only when error is None
  bool ok() const { return error == StripeError::None; }
};

inline constexpr int kStripeRows = 4;
inline constexpr int kStripeColumns = 24;
inline constexpr int kStripeBandDivisor = 6;  // the band is H / 6 high
inline constexpr int kStripeMinimumSize = 2 * kStripeColumns;
inline constexpr std::int64_t kStripeTimeModulus = std::int64_t{1} << 40;

// The first row of the stripe band in a picture `height` pixels high.
int StripeTop(int height);

// Writes the stripe of `stamp` over the bottom band of `image` (every pixel of the band is
// overwritten; for Yuy2 the band's chroma becomes neutral). Does nothing for an image below the
// minimum size or with a null data pointer.
void WriteFrameStripe(const MutableStripeImage& image, FrameStamp stamp);

// Reads the stripe back.
StripeReading ReadFrameStripe(const StripeImage& image);

const char* StripeErrorName(StripeError error);

}  // namespace ombrix::media::camera
