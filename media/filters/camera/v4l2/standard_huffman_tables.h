// The standard Huffman tables of the JPEG standard (its Annex K.3: luminance and chrominance, DC
// and AC), which Motion-JPEG cameras use without sending them: their frames often carry no DHT
// segment. Inserting the tables makes such a frame a JPEG that every decoder and viewer reads.
// Constant data and pure functions; thread-safe.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "media/filters/color_converter/jpeg_layout.h"

namespace ombrix::media::v4l2 {

// Four DHT segments, markers included: DC luminance (class 0, id 0), AC luminance (1, 0), DC
// chrominance (0, 1), AC chrominance (1, 1), in the order an encoder writes them before a scan.
std::span<const std::uint8_t> StandardHuffmanSegments();

// jpeg (whose layout is given) with the standard segments inserted before its first scan, cut
// after its EOI, into *out (its old contents are replaced; its capacity is reused).
void InsertStandardHuffmanTables(std::span<const std::uint8_t> jpeg, const JpegLayout& layout,
                                 std::vector<std::uint8_t>* out);

}  // namespace ombrix::media::v4l2
