/*
 * Turns a frame stamp into 96 light and dark cells along the bottom of a picture, and such cells
 * back into a stamp. Writing goes through EncodeStamp, which packs marker, number, time and
 * checksum into bits, and FillBandRow, which paints them. Reading measures the cells with
 * CellLevel, sets its threshold from the marker cells, then checks marker and checksum in turn.
 * Both directions take their geometry from CellAt and their checked bytes from PayloadBytes, so a
 * change to either helper alters writer and reader together.
 */
#include "media/filters/camera/stripe/frame_stripe.h"

#include <array>
#include <cstring>

namespace ombrix::media::camera {
namespace {

constexpr int kCellCount = kStripeRows * kStripeColumns;
constexpr int kMarkerCells = 8;
constexpr std::array<bool, kMarkerCells> kMarker = {true, false, true, true, false, false, true, false};
constexpr int kSequenceBits = 32;
constexpr int kTimeBits = 40;
constexpr int kCrcBits = 16;
static_assert(kMarkerCells + kSequenceBits + kTimeBits + kCrcBits == kCellCount);

constexpr std::uint8_t kWhiteLuma = 190;
constexpr std::uint8_t kBlackLuma = 64;
constexpr std::uint8_t kNeutralChroma = 128;
// Below this marker contrast the band is not a stripe (a flat or natural picture).
constexpr int kMinimumContrast = 48;

using CellBits = std::array<bool, kCellCount>;

struct CellRect {
  int x0, x1, y0, y1;
};

// Multiplies before dividing, so neighbouring cells share an edge and no pixel is left out when
// the size does not divide evenly. At 640x480 the band is 80 high from row 400, and cell 25 covers
// x 26 to 52 and y 420 to 439.
CellRect CellAt(int width, int height, int index) {
  const int row = index / kStripeColumns;
  const int column = index % kStripeColumns;
  const int band = height / kStripeBandDivisor;
  const int top = height - band;
  return {column * width / kStripeColumns, (column + 1) * width / kStripeColumns,
          top + row * band / kStripeRows, top + (row + 1) * band / kStripeRows};
}

std::uint16_t Crc16(const std::uint8_t* bytes, std::size_t count) {
  std::uint16_t crc = 0xFFFF;
  for (std::size_t i = 0; i < count; ++i) {
    crc ^= static_cast<std::uint16_t>(bytes[i] << 8);
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021) : static_cast<std::uint16_t>(crc << 1);
  }
  return crc;
}

// The 9 checked bytes: sequence then time, big-endian.
std::array<std::uint8_t, 9> PayloadBytes(std::uint32_t sequence, std::uint64_t time) {
  std::array<std::uint8_t, 9> bytes{};
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(sequence >> (24 - 8 * i));
  for (int i = 0; i < 5; ++i) bytes[4 + i] = static_cast<std::uint8_t>(time >> (32 - 8 * i));
  return bytes;
}

// Most significant bit first: value 5 in 4 bits gives 0, 1, 0, 1. GetBits is the inverse.
void PutBits(CellBits& bits, int first, int count, std::uint64_t value) {
  for (int i = 0; i < count; ++i) bits[first + i] = (value >> (count - 1 - i)) & 1;
}

std::uint64_t GetBits(const CellBits& bits, int first, int count) {
  std::uint64_t value = 0;
  for (int i = 0; i < count; ++i) value = (value << 1) | (bits[first + i] ? 1 : 0);
  return value;
}

CellBits EncodeStamp(FrameStamp stamp) {
  // The modulus is a power of two, so the mask keeps the low 40 bits, and a negative time wraps:
  // -1 becomes 2^40 - 1. The checksum must cover this reduced time, as the reader has no more than
  // these bits to recompute it from.
  const std::uint64_t time = static_cast<std::uint64_t>(stamp.streamTime) & (kStripeTimeModulus - 1);
  const auto payload = PayloadBytes(stamp.sequence, time);
  CellBits bits{};
  for (int i = 0; i < kMarkerCells; ++i) bits[i] = kMarker[i];
  PutBits(bits, kMarkerCells, kSequenceBits, stamp.sequence);
  PutBits(bits, kMarkerCells + kSequenceBits, kTimeBits, time);
  PutBits(bits, kMarkerCells + kSequenceBits + kTimeBits, kCrcBits, Crc16(payload.data(), payload.size()));
  return bits;
}

int BytesPerPixel(StripePixels pixels) {
  switch (pixels) {
    case StripePixels::Luma8: return 1;
    case StripePixels::Yuy2: return 2;
    case StripePixels::Rgb24: return 3;
    case StripePixels::Rgb32: return 4;
  }
  return 1;
}

// Writes one pixel row of the band: every pixel takes the luma of the cell it lies in.
void FillBandRow(std::uint8_t* row, int width, StripePixels pixels, const CellBits& bits, int firstCell,
                 int height) {
  const int bytesPerPixel = BytesPerPixel(pixels);
  for (int column = 0; column < kStripeColumns; ++column) {
    const CellRect cell = CellAt(width, height, firstCell + column);
    const std::uint8_t luma = bits[firstCell + column] ? kWhiteLuma : kBlackLuma;
    for (int x = cell.x0; x < cell.x1; ++x) {
      std::uint8_t* pixel = row + static_cast<std::ptrdiff_t>(x) * bytesPerPixel;
      if (pixels == StripePixels::Yuy2) {
        pixel[0] = luma;
        // Byte 1 of a pixel is U at even x and V at odd x, so writing 128 for both makes the cell
        // grey.
        pixel[1] = kNeutralChroma;
      } else {
        std::memset(pixel, luma, static_cast<std::size_t>(pixels == StripePixels::Rgb32 ? 3 : bytesPerPixel));
      }
    }
  }
}

// The mean luma of the middle half of a cell (at least one pixel each way).
int CellLevel(const StripeImage& image, const CellRect& cell) {
  // Integer margins drop to 0 for cells under 4 pixels, so a small cell still has pixels to
  // average. A 7x6 cell has margins of 1 and gives 5x4 = 20 pixels.
  const int marginX = (cell.x1 - cell.x0) / 4;
  const int marginY = (cell.y1 - cell.y0) / 4;
  const int bytesPerPixel = BytesPerPixel(image.pixels);
  long sum = 0;
  long count = 0;
  for (int y = cell.y0 + marginY; y < cell.y1 - marginY; ++y) {
    const std::uint8_t* row = image.data + static_cast<std::ptrdiff_t>(y) * image.stride;
    for (int x = cell.x0 + marginX; x < cell.x1 - marginX; ++x) {
      const std::uint8_t* pixel = row + static_cast<std::ptrdiff_t>(x) * bytesPerPixel;
      if (image.pixels == StripePixels::Luma8 || image.pixels == StripePixels::Yuy2)
        sum += pixel[0];
      else
        sum += (pixel[0] + pixel[1] + pixel[2]) / 3;
      ++count;
    }
  }
  return count ? static_cast<int>(sum / count) : 0;
}

bool LargeEnough(int width, int height) {
  return width >= kStripeMinimumSize && height >= kStripeMinimumSize;
}

}  // namespace

int StripeTop(int height) { return height - height / kStripeBandDivisor; }

void WriteFrameStripe(const MutableStripeImage& image, FrameStamp stamp) {
  if (!image.data || !LargeEnough(image.width, image.height)) return;
  const CellBits bits = EncodeStamp(stamp);
  for (int row = 0; row < kStripeRows; ++row) {
    // The 24 cells of a row share y0 and y1, so the first one gives the line range for the whole
    // row. Bytes between the width and the stride stay untouched.
    const CellRect first = CellAt(image.width, image.height, row * kStripeColumns);
    std::uint8_t* firstLine = image.data + static_cast<std::ptrdiff_t>(first.y0) * image.stride;
    FillBandRow(firstLine, image.width, image.pixels, bits, row * kStripeColumns, image.height);
    // The other lines of the row are the same bytes.
    const std::size_t lineBytes = static_cast<std::size_t>(image.width) * BytesPerPixel(image.pixels);
    for (int y = first.y0 + 1; y < first.y1; ++y)
      std::memcpy(image.data + static_cast<std::ptrdiff_t>(y) * image.stride, firstLine, lineBytes);
  }
}

StripeReading ReadFrameStripe(const StripeImage& image) {
  if (!image.data || !LargeEnough(image.width, image.height)) return {StripeError::TooSmall, {}};
  std::array<int, kCellCount> levels{};
  for (int i = 0; i < kCellCount; ++i) levels[i] = CellLevel(image, CellAt(image.width, image.height, i));

  int whiteSum = 0, blackSum = 0, whites = 0, blacks = 0;
  for (int i = 0; i < kMarkerCells; ++i) {
    (kMarker[i] ? whiteSum : blackSum) += levels[i];
    ++(kMarker[i] ? whites : blacks);
  }
  // The marker has four light and four dark cells, so neither divisor is 0. An inverted picture
  // gives a negative difference and fails the contrast test.
  const int white = whiteSum / whites;
  const int black = blackSum / blacks;
  if (white - black < kMinimumContrast) return {StripeError::NoMarker, {}};
  const int threshold = (white + black) / 2;
  // Levels of 190 and 64 give threshold 127 and clearance 31: 96 and below read dark, 158 and
  // above read light, and 97 to 157 are refused.
  const int clearance = (white - black) / 4;

  CellBits bits{};
  for (int i = 0; i < kCellCount; ++i) {
    const int distance = levels[i] - threshold;
    if (distance > -clearance && distance < clearance) return {StripeError::UnclearCell, {}};
    bits[i] = distance > 0;
  }
  // The averages alone can hide a wrong marker cell: light cells at 190, 190, 190 and 64 still
  // average 158, which passes the contrast test against 64, yet the last one reads dark here.
  for (int i = 0; i < kMarkerCells; ++i)
    if (bits[i] != kMarker[i]) return {StripeError::NoMarker, {}};

  FrameStamp stamp;
  stamp.sequence = static_cast<std::uint32_t>(GetBits(bits, kMarkerCells, kSequenceBits));
  const std::uint64_t time = GetBits(bits, kMarkerCells + kSequenceBits, kTimeBits);
  stamp.streamTime = static_cast<std::int64_t>(time);
  const auto payload = PayloadBytes(stamp.sequence, time);
  const auto crc = GetBits(bits, kMarkerCells + kSequenceBits + kTimeBits, kCrcBits);
  if (crc != Crc16(payload.data(), payload.size())) return {StripeError::BadCheck, {}};
  return {StripeError::None, stamp};
}

const char* StripeErrorName(StripeError error) {
  // Indexed by the enumerator's value, so the names must keep the order of StripeError and grow
  // with it.
  static constexpr const char* kNames[] = {"None", "TooSmall", "NoMarker", "UnclearCell", "BadCheck"};
  return kNames[static_cast<int>(error)];
}

}  // namespace ombrix::media::camera
