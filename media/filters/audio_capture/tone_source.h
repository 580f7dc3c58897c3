// ToneSource: the synthetic microphone. Each slot's buffer holds the tone signal's samples under
// the slot, and its start and stop times are computed back from their sample positions, so
// buffers join without a gap or an overlap and a skipped slot shows as a gap in both.
// Lifetime: one run of the pin. Threads: the streaming thread.
#pragma once

#include "media/filters/audio_capture/audio_source.h"
#include "media/filters/audio_capture/pcm_format.h"

namespace ombrix::media::audio {

class ToneSource final : public AudioSource {
 public:
  explicit ToneSource(const PcmFormat& format) : format_(format) {}

  HRESULT Fill(IMediaSample* sample, const SourceStream::Frame& frame) override;

 private:
  const PcmFormat format_;
};

}  // namespace ombrix::media::audio
