/*
 * Stamps PCM samples from frame numbers alone: [1000, 1500) at 4 bytes a frame is 2000 bytes, and
 * a next sample starting at 1500 begins exactly at this one's stop time.
 */
#include "media/filters/audio_capture/audio_source.h"

namespace ombrix::media::audio {

HRESULT StampPcmSample(IMediaSample* sample, LONGLONG first, LONGLONG last, const PcmFormat& format) {
  REFERENCE_TIME start = StreamTimeOf(first, format.samplesPerSecond);
  REFERENCE_TIME stop = StreamTimeOf(last, format.samplesPerSecond);
  sample->SetTime(&start, &stop);
  sample->SetMediaTime(&first, &last);
  return sample->SetActualDataLength(static_cast<LONG>((last - first) * format.BlockAlign()));
}

}  // namespace ombrix::media::audio
