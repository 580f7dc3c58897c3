/*
 * Derives encoder settings from a picture size and frame interval in integer arithmetic.
 * Wmv2ParametersFor refuses bad formats first, so the later divisions never meet a zero interval.
 */
#include "media/filters/dmo_wrapper/wmv2_parameters.h"

#include <algorithm>
#include <numeric>

namespace ombrix::media {
namespace {

bool IsEncodableSize(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxWmv2Dimension && height <= kMaxWmv2Dimension &&
         width % 2 == 0;
}

bool IsEncodableInterval(REFERENCE_TIME interval) { return interval > 0 && interval <= kMaxWmv2FrameInterval; }

// Frames per second rounded to the nearest whole frame, at least 1.
int KeyFrameIntervalFor(REFERENCE_TIME interval) {
  // Half the interval is added to round: 333333 gives 10166666 / 333333 = 30. A ten-second
  // interval gives 0, raised to 1.
  return static_cast<int>(std::max<std::int64_t>(1, (UNITS_PER_SECOND + interval / 2) / interval));
}

}  // namespace

std::optional<Wmv2Parameters> Wmv2ParametersFor(const Wmv2Format& format) {
  if (!IsEncodableSize(format.width, format.height) || !IsEncodableInterval(format.frameInterval)) {
    return std::nullopt;
  }
  // An interval of 400000 reduces to 1/25; 333333 shares no factor and stays 333333/10000000.
  const std::int64_t common = std::gcd(format.frameInterval, UNITS_PER_SECOND);
  Wmv2Parameters parameters;
  parameters.width = format.width;
  parameters.height = format.height;
  parameters.timeBaseNum = static_cast<int>(format.frameInterval / common);
  parameters.timeBaseDen = static_cast<int>(UNITS_PER_SECOND / common);
  const std::int64_t pixels = std::int64_t{format.width} * format.height;
  // Multiplying first keeps the fraction: 320x240 gives 500,000, where dividing first would give
  // 0.
  parameters.bitRate = kReferenceBitRate * pixels / kReferencePixels;
  parameters.keyFrameInterval = KeyFrameIntervalFor(format.frameInterval);
  return parameters;
}

}  // namespace ombrix::media
