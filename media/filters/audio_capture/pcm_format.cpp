/*
 * Keeps the table of offered PCM formats and converts between its entries and DirectShow's
 * structures, and between sample positions and stream time. Listing and matching read the same
 * table, so an entry added there is both offered and accepted. No state is kept between calls.
 */
#include "media/filters/audio_capture/pcm_format.h"

#include <cstring>

#include "media/base/clock.h"

namespace ombrix::media::audio {
namespace {

constexpr PcmFormat kCapabilities[] = {
    {22050, 2, 8},
    {11025, 1, 8},
    {44100, 2, 16},
};

WAVEFORMATEX WaveFormatOf(const PcmFormat& format) {
  WAVEFORMATEX wave{};
  wave.wFormatTag = WAVE_FORMAT_PCM;
  wave.nChannels = format.channels;
  wave.nSamplesPerSec = format.samplesPerSecond;
  // One block holds a sample of every channel: 44 100 Hz 16-bit stereo gives 2 * 16 / 8 = 4 bytes,
  // hence 176 400 bytes a second.
  wave.nBlockAlign = format.BlockAlign();
  wave.nAvgBytesPerSec = format.samplesPerSecond * format.BlockAlign();
  wave.wBitsPerSample = format.bitsPerSample;
  wave.cbSize = 0;
  return wave;
}

}  // namespace

std::span<const PcmFormat> PcmCapabilities() { return kCapabilities; }

HRESULT MediaTypeOf(const PcmFormat& format, MediaType* out) {
  WAVEFORMATEX wave = WaveFormatOf(format);
  AM_MEDIA_TYPE mt{};
  mt.majortype = MEDIATYPE_Audio;
  mt.subtype = MEDIASUBTYPE_PCM;
  mt.bFixedSizeSamples = TRUE;
  mt.bTemporalCompression = FALSE;
  mt.lSampleSize = wave.nBlockAlign;
  mt.formattype = FORMAT_WaveFormatEx;
  mt.cbFormat = sizeof(wave);
  mt.pbFormat = reinterpret_cast<BYTE*>(&wave);
  return out->Set(mt);  // copies the block onto the task allocator
}

// Tag, rate, channels and bits decide. The block's own nBlockAlign and nAvgBytesPerSec are not
// compared, and a block longer than WAVEFORMATEX is judged by its leading part.
std::optional<PcmFormat> MatchPcmFormat(const AM_MEDIA_TYPE& mt) {
  if (mt.majortype != MEDIATYPE_Audio || mt.subtype != MEDIASUBTYPE_PCM || mt.formattype != FORMAT_WaveFormatEx ||
      !mt.pbFormat || mt.cbFormat < sizeof(WAVEFORMATEX))
    return std::nullopt;
  WAVEFORMATEX wave;
  std::memcpy(&wave, mt.pbFormat, sizeof(wave));
  if (wave.wFormatTag != WAVE_FORMAT_PCM) return std::nullopt;
  const PcmFormat asked{wave.nSamplesPerSec, wave.nChannels, wave.wBitsPerSample};
  for (const PcmFormat& format : kCapabilities)
    if (format == asked) return format;
  return std::nullopt;
}

void FillAudioCaps(const PcmFormat& format, AUDIO_STREAM_CONFIG_CAPS* caps) {
  std::memset(caps, 0, sizeof(*caps));
  caps->guid = MEDIATYPE_Audio;
  caps->MinimumChannels = caps->MaximumChannels = format.channels;
  caps->ChannelsGranularity = 1;
  caps->MinimumBitsPerSample = caps->MaximumBitsPerSample = format.bitsPerSample;
  caps->BitsPerSampleGranularity = 8;
  caps->MinimumSampleFrequency = caps->MaximumSampleFrequency = format.samplesPerSecond;
  caps->SampleFrequencyGranularity = 1;
}

// Rounds down. At 22 050 Hz, slots of 50 ms (500 000 units) begin at frames 0, 1102 and 2205, so
// they hold 1102 and 1103 frames in turn.
LONGLONG SampleFrameAt(REFERENCE_TIME t, DWORD samplesPerSecond) { return t * samplesPerSecond / UNITS_PER_SECOND; }

// Rounds down as well, so a round trip can lose a frame: frame 1 at 44 100 Hz starts at 226, and
// SampleFrameAt(226) is 0. Carry positions as frames and derive times from them.
REFERENCE_TIME StreamTimeOf(LONGLONG sampleFrame, DWORD samplesPerSecond) {
  return sampleFrame * UNITS_PER_SECOND / samplesPerSecond;
}

}  // namespace ombrix::media::audio
