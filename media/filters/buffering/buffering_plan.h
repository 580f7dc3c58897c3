// How many samples a buffering filter keeps for its stream: about a second's worth, so a
// downstream that keeps up on average never makes it drop, within a memory budget.
// Pure functions: any thread.
#pragma once

#include <cstddef>

#include "media/base/media_types.h"

namespace ombrix::media {

constexpr std::size_t kMinBufferedSamples = 8;
constexpr std::size_t kMaxBufferedSamples = 120;
constexpr std::size_t kMaxBufferedBytes = std::size_t{128} << 20;
// Upstream buffers beyond what the buffering filter holds: the one the source fills and a spare,
// so a source that never waits for a buffer does not drop while the filter has room.
constexpr std::size_t kSourceBuffers = 2;

// Samples to keep for a stream of type mt whose samples are up to sampleBytes long: one second of
// them (video: from AvgTimePerFrame, 30 fps when unknown; audio: from nAvgBytesPerSec, 10 samples
// a second when unknown), at least kMinBufferedSamples, at most kMaxBufferedSamples, and no more
// than kMaxBufferedBytes in all unless that would go below the minimum.
std::size_t BufferedSamplesFor(const AM_MEDIA_TYPE& mt, std::size_t sampleBytes);

}  // namespace ombrix::media
