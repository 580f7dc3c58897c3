/*
 * Estimates a stream's samples per second from its format block, then bounds that number by count
 * and by memory.
 */
#include "media/filters/buffering/buffering_plan.h"

#include <algorithm>

#include "media/base/clock.h"

namespace ombrix::media {
namespace {

constexpr std::size_t kDefaultVideoRate = 30;
constexpr std::size_t kDefaultAudioRate = 10;

// Samples per second: video rounded to the nearest frame, audio rounded up.
std::size_t SampleRateOf(const AM_MEDIA_TYPE& mt, std::size_t sampleBytes) {
  if (mt.formattype == FORMAT_VideoInfo && mt.pbFormat && mt.cbFormat >= sizeof(VIDEOINFOHEADER)) {
    const REFERENCE_TIME interval = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat)->AvgTimePerFrame;
    // Adding half the interval rounds to nearest: 333,667 gives 30, where plain division would
    // give 29.
    if (interval > 0) return static_cast<std::size_t>((UNITS_PER_SECOND + interval / 2) / interval);
    return kDefaultVideoRate;
  }
  if (mt.formattype == FORMAT_WaveFormatEx && mt.pbFormat && mt.cbFormat >= sizeof(WAVEFORMATEX)) {
    const DWORD bytesPerSecond = reinterpret_cast<const WAVEFORMATEX*>(mt.pbFormat)->nAvgBytesPerSec;
    if (bytesPerSecond > 0 && sampleBytes > 0) return (bytesPerSecond + sampleBytes - 1) / sampleBytes;
    return kDefaultAudioRate;
  }
  return mt.majortype == MEDIATYPE_Audio ? kDefaultAudioRate : kDefaultVideoRate;
}

}  // namespace

std::size_t BufferedSamplesFor(const AM_MEDIA_TYPE& mt, std::size_t sampleBytes) {
  std::size_t samples = std::clamp(SampleRateOf(mt, sampleBytes), kMinBufferedSamples, kMaxBufferedSamples);
  // A size of 0 means unknown and must not reach the division. With 8,294,400-byte frames the
  // budget allows 16, so 30 becomes 16; with 32 MiB samples it allows 4, which the minimum raises
  // to 8.
  if (sampleBytes > 0) samples = std::min(samples, std::max(kMinBufferedSamples, kMaxBufferedBytes / sampleBytes));
  return samples;
}

}  // namespace ombrix::media
