/*
 * Computes each sample from its absolute frame number, with no oscillator state carried between
 * calls. WriteTone walks the frames of the buffer, ToneAt gives the value for a frame, and
 * WriteSample encodes it once per channel.
 */
#include "media/filters/audio_capture/tone_signal.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace ombrix::media::audio {
namespace {

constexpr int kLowestPitch = 400;
constexpr int kPitchStep = 100;
constexpr double kAmplitude = 0.5;  // of full scale, leaving headroom

double ToneAt(const PcmFormat& format, LONGLONG frame) {
  const LONGLONG rate = format.samplesPerSecond;
  // Phase counts from the start of the second. Frame 45 100 at 44 100 Hz is frame 1000 of second
  // 1, so 500 * 1000 / 44 100 = 11.34 cycles.
  const LONGLONG inSecond = frame % rate;
  const double cycles = static_cast<double>(TonePitchAt(frame / rate)) * static_cast<double>(inSecond) / rate;
  return kAmplitude * std::sin(2 * std::numbers::pi * cycles);
}

// At half amplitude 8-bit output stays within 65 to 192; any other depth is written as two bytes,
// low byte first.
void WriteSample(const PcmFormat& format, double value, BYTE* out) {
  if (format.bitsPerSample == 8) {
    *out = static_cast<BYTE>(std::lround(128 + 127 * value));
    return;
  }
  const auto sample = static_cast<std::int16_t>(std::lround(32767 * value));
  out[0] = static_cast<BYTE>(sample & 0xFF);
  out[1] = static_cast<BYTE>((sample >> 8) & 0xFF);
}

}  // namespace

int TonePitchAt(LONGLONG second) { return kLowestPitch + kPitchStep * static_cast<int>(second % kTonePitchSteps); }

void WriteTone(const PcmFormat& format, LONGLONG firstFrame, std::span<BYTE> out) {
  const size_t block = format.BlockAlign();
  const size_t sampleBytes = format.bitsPerSample / 8;
  // Bytes after the last whole block are left untouched.
  const size_t frames = out.size() / block;
  for (size_t i = 0; i < frames; ++i) {
    const double value = ToneAt(format, firstFrame + static_cast<LONGLONG>(i));
    for (WORD channel = 0; channel < format.channels; ++channel)
      WriteSample(format, value, out.data() + i * block + channel * sampleBytes);
  }
}

}  // namespace ombrix::media::audio
