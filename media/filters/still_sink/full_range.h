// Video-range Y'CbCr, as cameras and the colour converter deliver it (BT.601 "studio swing": Y'
// 16-235, Cb and Cr 16-240 about 128), stretched to the full 0-255 range that JPEG (JFIF) stores
// and every decoder assumes, so black decodes as 0 and white as 255:
//   Y' -> (Y' - 16) * 255 / 219        C -> (C - 128) * 255 / 224 + 128
// rounded to nearest (chroma's halves away from 128, so it stays symmetric about neutral), values
// beyond the nominal range clamped. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win/types.h"

namespace ombrix::media::still {

// One value. Written in 16-bit unsigned steps, shifted to start at 16 so nothing is negative,
// which lets the compiler run the plane loops below on many bytes at once.
constexpr BYTE FullRangeLuma(BYTE y) {
  const std::uint16_t above = y > 16 ? y - 16 : 0;
  const std::uint16_t full = static_cast<std::uint16_t>(above * 255 + 109) / 219;  // + 219 / 2 rounds
  return static_cast<BYTE>(full > 255 ? 255 : full);
}
// (C - 128) * 255 / 224 + 128 is (255 (C - 16) + 112) / 224. Adding 111, a shade under half of
// 224, rounds to nearest; the only exact halves (C = 16 and 240) go down, which keeps 16 at 0 as
// 128 - 128 and leaves 240 to the clamp.
constexpr BYTE FullRangeChroma(BYTE c) {
  const std::uint16_t above = c > 16 ? c - 16 : 0;
  const std::uint16_t full = static_cast<std::uint16_t>(above * 255 + 112 + 111) / 224;
  return static_cast<BYTE>(full > 255 ? 255 : full);
}

// Splits YUY2 (Y0 U Y1 V per pixel pair) into 4:2:2 planes of pixelPairs * 2 luma and
// pixelPairs of each chroma, stretched to full range in the same pass.
void SplitYuy2ToFullRange(const BYTE* yuy2, size_t pixelPairs, BYTE* y, BYTE* u, BYTE* v);
// Stretches count bytes of a luma or a chroma plane. The two buffers may not overlap.
void StretchLumaToFullRange(const BYTE* from, BYTE* to, size_t count);
void StretchChromaToFullRange(const BYTE* from, BYTE* to, size_t count);

}  // namespace ombrix::media::still
