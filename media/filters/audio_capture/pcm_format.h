// The PCM formats the audio capture pin offers, in a stable order (the index IAMStreamConfig's
// GetStreamCaps takes): 22 050 Hz 8-bit stereo (the default), 11 025 Hz 8-bit mono and
// 44 100 Hz 16-bit stereo. Media types are built and matched back here, so GetStreamCaps,
// SetFormat and connection agree on what a format is; and sample positions map to stream time
// here, so every buffer's times follow from its sample count alone.
// Constant data and pure functions; thread-safe.
#pragma once

#include <optional>
#include <span>

#include "media/filter_base/media_type.h"
#include "media/base/media_types.h"

namespace ombrix::media::audio {

struct PcmFormat {
  DWORD samplesPerSecond;
  WORD channels;
  WORD bitsPerSample;  // 8 (unsigned) or 16 (signed, little-endian)

  WORD BlockAlign() const { return static_cast<WORD>(channels * bitsPerSample / 8); }
  friend bool operator==(const PcmFormat&, const PcmFormat&) = default;
};

std::span<const PcmFormat> PcmCapabilities();

// The format's media type: MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx (cbSize 0).
HRESULT MediaTypeOf(const PcmFormat& format, MediaType* out);
// The capability mt describes (its rate, channels and bits), or nothing.
std::optional<PcmFormat> MatchPcmFormat(const AM_MEDIA_TYPE& mt);
void FillAudioCaps(const PcmFormat& format, AUDIO_STREAM_CONFIG_CAPS* caps);

// The sample frame under stream time t (>= 0), and the stream time where a sample frame starts.
LONGLONG SampleFrameAt(REFERENCE_TIME t, DWORD samplesPerSecond);
REFERENCE_TIME StreamTimeOf(LONGLONG sampleFrame, DWORD samplesPerSecond);

}  // namespace ombrix::media::audio
