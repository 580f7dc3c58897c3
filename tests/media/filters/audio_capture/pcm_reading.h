// Reading PCM back in the audio capture tests: samples of one channel as signed values, upward
// zero crossings per second, and a readable name for a format. Pure functions.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "media/filters/audio_capture/pcm_format.h"

namespace ombrix::media::audio {

// "22050Hz_8bit_2ch"; also how gtest prints a PcmFormat.
inline std::string FormatName(const PcmFormat& format) {
  return std::to_string(format.samplesPerSecond) + "Hz_" + std::to_string(format.bitsPerSample) + "bit_" +
         std::to_string(format.channels) + "ch";
}
inline void PrintTo(const PcmFormat& format, std::ostream* os) { *os << FormatName(format); }

namespace testing {

// Channel `channel` of every frame, centred on 0.
inline std::vector<int> ChannelSamples(const PcmFormat& format, std::span<const BYTE> pcm, WORD channel) {
  std::vector<int> samples;
  const size_t block = format.BlockAlign();
  for (size_t offset = channel * (format.bitsPerSample / 8u); offset < pcm.size(); offset += block) {
    if (format.bitsPerSample == 8) {
      samples.push_back(static_cast<int>(pcm[offset]) - 128);
    } else {
      samples.push_back(static_cast<std::int16_t>(pcm[offset] | pcm[offset + 1] << 8));
    }
  }
  return samples;
}

// For each whole second, the times the first channel goes from below 0 to 0 or above.
inline std::vector<int> UpwardCrossingsPerSecond(const PcmFormat& format, std::span<const BYTE> pcm) {
  const std::vector<int> samples = ChannelSamples(format, pcm, 0);
  std::vector<int> counts(samples.size() / format.samplesPerSecond, 0);
  for (size_t i = 0; i < counts.size() * format.samplesPerSecond; ++i) {
    const int previous = i == 0 ? -1 : samples[i - 1];  // the tone rises out of 0 at its start
    if (previous < 0 && samples[i] >= 0) ++counts[i / format.samplesPerSecond];
  }
  return counts;
}

}  // namespace testing
}  // namespace ombrix::media::audio
