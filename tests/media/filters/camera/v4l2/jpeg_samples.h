// JPEG pictures for the tests, made with TurboJPEG as a camera's encoder would (baseline, 4:2:2,
// the standard Huffman tables), and the edits cameras make to them.
#pragma once

#include <turbojpeg.h>

#include <cstdint>
#include <vector>

namespace ombrix::media::v4l2::testing {

using Bytes = std::vector<std::uint8_t>;

// A width x height JPEG of one grey level (an RGB triple of `level`), or empty when TurboJPEG fails.
inline Bytes MakeJpeg(int width, int height, std::uint8_t level = 128) {
  const std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3, level);
  tjhandle handle = tjInitCompress();
  if (!handle) return {};
  unsigned char* out = nullptr;
  unsigned long size = 0;
  const int result = tjCompress2(handle, rgb.data(), width, 0, height, TJPF_RGB, &out, &size, TJSAMP_422, 80, 0);
  Bytes jpeg;
  if (result == 0) jpeg.assign(out, out + size);
  tjFree(out);
  tjDestroy(handle);
  return jpeg;
}

// The JPEG without its DHT segments, as many webcams send their frames.
inline Bytes WithoutHuffmanTables(const Bytes& jpeg) {
  Bytes out(jpeg.begin(), jpeg.begin() + 2);
  std::size_t pos = 2;
  while (pos + 4 <= jpeg.size()) {
    const std::uint8_t marker = jpeg[pos + 1];
    const std::size_t length = (std::size_t{jpeg[pos + 2]} << 8) | jpeg[pos + 3];
    if (marker == 0xDA) break;  // the scan and everything after it stay
    if (marker != 0xC4) out.insert(out.end(), jpeg.begin() + pos, jpeg.begin() + pos + 2 + length);
    pos += 2 + length;
  }
  out.insert(out.end(), jpeg.begin() + pos, jpeg.end());
  return out;
}

inline std::size_t OffsetOfScan(const Bytes& jpeg) {
  for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) return i;
  return 0;
}

}  // namespace ombrix::media::v4l2::testing
