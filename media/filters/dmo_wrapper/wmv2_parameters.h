// The settings the WMV2 encoder is opened with, derived from the picture size and frame interval.
//
// Rate control of the codec reads its time base, so the time base is one tick per frame and a
// frame's pts is its index. The bit rate follows the pixel count (2 Mb/s at 640x480), which keeps
// camera pictures clean; a key frame comes once a second so a cut-short file or a seek recovers
// quickly. Plain values and pure functions: any thread.
#pragma once

#include <cstdint>
#include <optional>

#include "media/base/clock.h"
#include "platform/win/types.h"

namespace ombrix::media {

struct Wmv2Format {
  int width = 0;                      // pixels; must be even (the codec's rule)
  int height = 0;                     // pixels; any height
  REFERENCE_TIME frameInterval = 0;   // 100-ns units per frame
};

// Beyond this the bit-rate arithmetic would no longer be meaningful; no camera comes near it.
constexpr int kMaxWmv2Dimension = 8192;
// A frame interval longer than this (0.1 fps) is taken as a mistake rather than a camera.
constexpr REFERENCE_TIME kMaxWmv2FrameInterval = 10 * UNITS_PER_SECOND;

constexpr std::int64_t kReferenceBitRate = 2'000'000;      // bits per second at 640x480
constexpr std::int64_t kReferencePixels = 640 * 480;

struct Wmv2Parameters {
  int width = 0;
  int height = 0;
  int timeBaseNum = 0;  // seconds per frame = timeBaseNum / timeBaseDen, reduced
  int timeBaseDen = 0;
  std::int64_t bitRate = 0;  // bits per second
  int keyFrameInterval = 0;  // frames from one key frame to the next, at least 1
};

// Empty when the format cannot be encoded: a size that is not positive, above kMaxWmv2Dimension,
// or an odd width; a frame interval that is not positive or above kMaxWmv2FrameInterval. Odd
// widths are refused rather than padded, so what is recorded is always exactly what was offered.
std::optional<Wmv2Parameters> Wmv2ParametersFor(const Wmv2Format& format);

}  // namespace ombrix::media
