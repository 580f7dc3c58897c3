// JpegLayout: where the parts of one JPEG sit in a camera's buffer, found by walking its marker
// segments and its entropy-coded scans: whether the picture is whole (SOI, at least one scan, EOI,
// every segment inside the bytes), where it ends (cameras often pad a buffer after EOI), whether it
// carries its own Huffman tables (DHT) before its first scan, and where that scan starts (where
// standard tables go when it carries none).
// Pure functions; thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace ombrix::media::v4l2 {

struct JpegLayout {
  std::size_t length = 0;     // bytes from SOI up to and including EOI
  std::size_t firstScan = 0;  // offset of the first SOS marker
  bool hasHuffmanTables = false;
};

// The layout of the JPEG at the start of bytes; empty when the bytes hold no whole JPEG (no SOI,
// cut short before EOI, a segment running past the end, no scan, garbage between segments).
std::optional<JpegLayout> ReadJpegLayout(std::span<const std::uint8_t> bytes);

}  // namespace ombrix::media::v4l2
