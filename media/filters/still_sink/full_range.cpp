/*
 * Applies the header's per-value stretches to whole buffers: packed YUY2 is split and stretched in
 * one pass, while planes already separate are stretched byte by byte.
 */
#include "media/filters/still_sink/full_range.h"

namespace ombrix::media::still {

static_assert(FullRangeLuma(16) == 0 && FullRangeLuma(235) == 255, "video black and white reach the ends");
static_assert(FullRangeChroma(128) == 128, "neutral chroma stays neutral");

void SplitYuy2ToFullRange(const BYTE* yuy2, size_t pixelPairs, BYTE* y, BYTE* u, BYTE* v) {
  // Pair 3 reads bytes 12 to 15 and writes y[6], u[3], y[7] and v[3].
  for (size_t pair = 0; pair < pixelPairs; ++pair) {
    y[2 * pair] = FullRangeLuma(yuy2[4 * pair]);
    u[pair] = FullRangeChroma(yuy2[4 * pair + 1]);
    y[2 * pair + 1] = FullRangeLuma(yuy2[4 * pair + 2]);
    v[pair] = FullRangeChroma(yuy2[4 * pair + 3]);
  }
}

void StretchLumaToFullRange(const BYTE* from, BYTE* to, size_t count) {
  for (size_t i = 0; i < count; ++i) to[i] = FullRangeLuma(from[i]);
}

void StretchChromaToFullRange(const BYTE* from, BYTE* to, size_t count) {
  for (size_t i = 0; i < count; ++i) to[i] = FullRangeChroma(from[i]);
}

}  // namespace ombrix::media::still
