// Pictures for the still sink tests, and a JPEG reader to check what was written.
//
// Each picture has a textured top half and a flat bottom half of another brightness and colour,
// so JPEG size grows with quality and a decoded picture shows whether rows and colours kept their
// place. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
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

struct DecodedJpeg {
  int width;
  int height;
  std::vector<BYTE> rgb;  // top-down, 3 bytes a pixel

  // The mean of channel (0 R, 1 G, 2 B) over the rows [firstRow, lastRow).
  double MeanOf(int channel, int firstRow, int lastRow) const;
};

std::optional<DecodedJpeg> DecodeJpeg(std::span<const BYTE> jpeg);
std::vector<BYTE> ReadWholeFile(const std::filesystem::path& path);

}  // namespace ombrix::media::still::testing
