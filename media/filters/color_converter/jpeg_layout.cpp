#include "media/filters/color_converter/jpeg_layout.h"

#include <cstring>

namespace ombrix::media {
namespace {

constexpr std::uint8_t kMarkerPrefix = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kHuffmanTables = 0xC4;
constexpr std::uint8_t kTemporary = 0x01;
constexpr std::uint8_t kBaseline = 0xC0;
constexpr std::uint8_t kProgressive = 0xC2;
constexpr int kDecodablePrecision = 8;

// SOF0..SOF15 less DHT (C4), JPG (C8) and DAC (CC), which share the range.
bool IsFrameHeader(std::uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != kHuffmanTables && marker != 0xC8 && marker != 0xCC;
}

bool IsRestart(std::uint8_t marker) { return marker >= 0xD0 && marker <= 0xD7; }
bool StandsAlone(std::uint8_t marker) { return IsRestart(marker) || marker == kTemporary; }

class Walker {
 public:
  explicit Walker(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::optional<JpegLayout> Walk() {
    if (bytes_.size() < 4 || bytes_[0] != kMarkerPrefix || bytes_[1] != kStartOfImage) return std::nullopt;
    std::size_t pos = 2;
    bool scanned = false;
    JpegLayout layout;
    while (pos < bytes_.size()) {
      if (bytes_[pos] != kMarkerPrefix) return std::nullopt;
      const std::size_t markerStart = pos;
      while (pos < bytes_.size() && bytes_[pos] == kMarkerPrefix) ++pos;  // fill bytes
      if (pos >= bytes_.size()) return std::nullopt;
      const std::uint8_t marker = bytes_[pos++];
      if (marker == kEndOfImage) {
        if (!scanned) return std::nullopt;
        layout.length = pos;
        return layout;
      }
      if (marker == 0x00 || marker == kStartOfImage) return std::nullopt;
      if (StandsAlone(marker)) continue;
      const std::optional<std::size_t> segmentEnd = SegmentEnd(pos);
      if (!segmentEnd) return std::nullopt;
      if (marker == kHuffmanTables && !scanned) layout.hasHuffmanTables = true;
      if (IsFrameHeader(marker) && !scanned && !layout.frame) layout.frame = FrameHeaderAt(marker, pos, *segmentEnd);
      pos = *segmentEnd;
      if (marker == kStartOfScan) {
        if (!scanned) layout.firstScan = markerStart;
        scanned = true;
        const std::optional<std::size_t> next = EndOfEntropyData(pos);
        if (!next) return std::nullopt;
        pos = *next;
      }
    }
    return std::nullopt;
  }

 private:
  // The end of the segment whose two length bytes start at pos, when it lies inside the bytes.
  std::optional<std::size_t> SegmentEnd(std::size_t pos) const {
    if (pos + 2 > bytes_.size()) return std::nullopt;
    const std::size_t length = (std::size_t{bytes_[pos]} << 8) | bytes_[pos + 1];
    if (length < 2 || pos + length > bytes_.size()) return std::nullopt;
    return pos + length;
  }

  // The frame header whose segment (length bytes first) runs from pos to end; empty when too short
  // to hold its fixed fields.
  std::optional<JpegFrameHeader> FrameHeaderAt(std::uint8_t marker, std::size_t pos, std::size_t end) const {
    // length (2), precision (1), height (2), width (2), components (1)
    if (end - pos < 8) return std::nullopt;
    JpegFrameHeader header;
    header.marker = marker;
    header.precision = bytes_[pos + 2];
    header.height = (bytes_[pos + 3] << 8) | bytes_[pos + 4];
    header.width = (bytes_[pos + 5] << 8) | bytes_[pos + 6];
    header.components = bytes_[pos + 7];
    return header;
  }

  // The offset of the marker that ends the entropy-coded data starting at pos. Inside it a 0xFF
  // is followed by 0x00 (a stuffed byte) or a restart marker.
  std::optional<std::size_t> EndOfEntropyData(std::size_t pos) const {
    while (pos + 1 < bytes_.size()) {
      // The scan is most of the frame: skip to its next 0xFF at memchr's pace.
      const void* prefix = std::memchr(bytes_.data() + pos, kMarkerPrefix, bytes_.size() - 1 - pos);
      if (!prefix) return std::nullopt;
      pos = static_cast<std::size_t>(static_cast<const std::uint8_t*>(prefix) - bytes_.data());
      const std::uint8_t next = bytes_[pos + 1];
      if (next == 0x00 || IsRestart(next)) {
        pos += 2;
      } else if (next == kMarkerPrefix) {
        ++pos;
      } else {
        return pos;
      }
    }
    return std::nullopt;
  }

  std::span<const std::uint8_t> bytes_;
};

}  // namespace

bool IsDecodableFrameOfSize(const JpegLayout& layout, int width, int height) {
  if (!layout.frame) return false;
  const JpegFrameHeader& frame = *layout.frame;
  const bool huffman = frame.marker >= kBaseline && frame.marker <= kProgressive;
  return huffman && frame.precision == kDecodablePrecision && (frame.components == 1 || frame.components == 3) &&
         frame.width == width && frame.height == height;
}

std::optional<JpegLayout> ReadJpegLayout(std::span<const std::uint8_t> bytes) { return Walker(bytes).Walk(); }

}  // namespace ombrix::media
