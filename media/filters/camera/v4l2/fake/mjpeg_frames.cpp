/*
 * Compresses 4:2:2 planes into a JPEG held in a reused output buffer, and removes the Huffman
 * table segments from a finished JPEG. The span Encode returns can be passed to
 * StripHuffmanTables, which writes to the caller's vector and leaves the encoder's buffer as it
 * was. Encode reports failure as an empty span, while stripping falls back to a plain copy of its
 * input.
 */
#include "media/filters/camera/v4l2/fake/mjpeg_frames.h"

#include <turbojpeg.h>

#include <utility>

namespace ombrix::media::v4l2::fake {
namespace {

constexpr uint8_t kMarkerStart = 0xFF;
constexpr uint8_t kStartOfImage = 0xD8;
constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kHuffmanTable = 0xC4;

}  // namespace

void MjpegEncoder::HandleDeleter::operator()(void* handle) const { tjDestroy(handle); }
void MjpegEncoder::BufferDeleter::operator()(unsigned char* buffer) const { tjFree(buffer); }

MjpegEncoder::MjpegEncoder() : handle_(tjInitCompress()) {}
MjpegEncoder::~MjpegEncoder() = default;

std::span<const uint8_t> MjpegEncoder::Encode(const Planes422& planes, int quality) {
  if (!handle_) return {};
  const int width = static_cast<int>(planes.width);
  const int height = static_cast<int>(planes.height);
  const unsigned long needed = tjBufSize(width, height, TJSAMP_422);
  if (needed == static_cast<unsigned long>(-1)) return {};
  if (capacity_ < needed) {
    output_.reset(tjAlloc(static_cast<int>(needed)));
    // A failed allocation records a capacity of 0, so the next call allocates again instead of
    // compressing into a null buffer.
    capacity_ = output_ ? needed : 0;
    if (!output_) return {};
  }
  const unsigned char* sources[3] = {planes.y.data(), planes.cb.data(), planes.cr.data()};
  unsigned char* output = output_.get();
  unsigned long size = capacity_;
  // TJFLAG_NOREALLOC keeps the library from replacing the buffer output_ owns, so it must already
  // have room for tjBufSize's worst case. Null strides mean rows without padding.
  if (tjCompressFromYUVPlanes(handle_.get(), sources, width, nullptr, height, TJSAMP_422, &output, &size, quality,
                              TJFLAG_NOREALLOC) != 0)
    return {};
  return {output, size};
}

void StripHuffmanTables(std::span<const uint8_t> jpeg, std::vector<uint8_t>* out) {
  // Copying first makes every early return below, and a loop that ends without a start of scan,
  // yield the unchanged input.
  out->assign(jpeg.begin(), jpeg.end());
  if (jpeg.size() < 4 || jpeg[0] != kMarkerStart || jpeg[1] != kStartOfImage) return;
  std::vector<uint8_t> stripped(jpeg.begin(), jpeg.begin() + 2);
  stripped.reserve(jpeg.size());
  size_t at = 2;
  while (at + 4 <= jpeg.size()) {
    if (jpeg[at] != kMarkerStart) return;
    const uint8_t marker = jpeg[at + 1];
    const auto here = jpeg.begin() + static_cast<std::ptrdiff_t>(at);
    // Entropy-coded data has no segment lengths to step over, so everything from the scan header
    // on is copied in one piece.
    if (marker == kStartOfScan) {
      stripped.insert(stripped.end(), here, jpeg.end());
      *out = std::move(stripped);
      return;
    }
    // The big-endian length counts its own two bytes but not the marker: FF C4 01 A2 gives 418, so
    // the segment is 420 bytes.
    const size_t segment = 2 + (static_cast<size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    if (at + segment > jpeg.size()) return;
    if (marker != kHuffmanTable) stripped.insert(stripped.end(), here, here + static_cast<std::ptrdiff_t>(segment));
    at += segment;
  }
}

}  // namespace ombrix::media::v4l2::fake
