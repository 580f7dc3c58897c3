/*
 * Puts buffer timestamps and direct clock readings on one scale, whole 100-ns units of
 * CLOCK_MONOTONIC, so that either can stand in for the other.
 */
#include "media/filters/camera/v4l2/frame_time.h"

#include <time.h>

namespace ombrix::media::v4l2 {
namespace {

constexpr REFERENCE_TIME kUnitsPerSecond = 10'000'000;
constexpr REFERENCE_TIME kNanosecondsPerUnit = 100;
constexpr REFERENCE_TIME kUnitsPerMicrosecond = 10;

}  // namespace

REFERENCE_TIME MonotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * kUnitsPerSecond + now.tv_nsec / kNanosecondsPerUnit;
}

REFERENCE_TIME CaptureTimeOf(const v4l2_buffer& buffer, REFERENCE_TIME dequeuedAt) {
  const bool monotonic = (buffer.flags & V4L2_BUF_FLAG_TIMESTAMP_MASK) == V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC;
  // An all-zero timestamp counts as not given, even when the flags say monotonic.
  const bool stamped = buffer.timestamp.tv_sec != 0 || buffer.timestamp.tv_usec != 0;
  if (!monotonic || !stamped) return dequeuedAt;
  // For example 12 s and 345,678 us give 120,000,000 + 3,456,780 = 123,456,780 units.
  return static_cast<REFERENCE_TIME>(buffer.timestamp.tv_sec) * kUnitsPerSecond +
         static_cast<REFERENCE_TIME>(buffer.timestamp.tv_usec) * kUnitsPerMicrosecond;
}

}  // namespace ombrix::media::v4l2
