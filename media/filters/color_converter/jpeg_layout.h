// JpegLayout: where the parts of one JPEG sit in a buffer (a camera's, a sample's), found by
// walking its marker segments and its entropy-coded scans without decoding: whether the picture is
// whole (SOI, at least one scan, EOI, every segment inside the bytes), where it ends (cameras often
// pad a buffer after EOI), what its frame header (SOFn) says, whether it carries its own Huffman
// tables (DHT) before its first scan, and where that scan starts (where standard tables go when it
// carries none). Cheap enough for every frame of a stream: the scan is skipped at memchr's pace.
// Pure functions; thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace ombrix::media {

struct JpegFrameHeader {
  std::uint8_t marker = 0;  // 0xC0 baseline, 0xC1 extended, 0xC2 progressive...
  int precision = 0;        // bits per sample
  int width = 0;
  int height = 0;  // 0 when a DNL segment gives it later
  int components = 0;
};

struct JpegLayout {
  std::size_t length = 0;     // bytes from SOI up to and including EOI
  std::size_t firstScan = 0;  // offset of the first SOS marker
  bool hasHuffmanTables = false;
  std::optional<JpegFrameHeader> frame;  // the first SOFn before the first scan, when there is one
};

// True when the frame header describes a picture the frame converter decodes, of that size:
// 8-bit Huffman-coded (baseline, extended or progressive), grey or three components.
bool IsDecodableFrameOfSize(const JpegLayout& layout, int width, int height);

// The layout of the JPEG at the start of bytes; empty when the bytes hold no whole JPEG (no SOI,
// cut short before EOI, a segment running past the end, no scan, garbage between segments).
std::optional<JpegLayout> ReadJpegLayout(std::span<const std::uint8_t> bytes);

}  // namespace ombrix::media
