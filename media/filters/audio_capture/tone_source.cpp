/*
 * Turns a slot's start and stop into sample frame positions, writes the tone for exactly those
 * frames and stamps the sample from the same two positions.
 */
#include "media/filters/audio_capture/tone_source.h"

#include "media/filters/audio_capture/tone_signal.h"

namespace ombrix::media::audio {

HRESULT ToneSource::Fill(IMediaSample* sample, const SourceStream::Frame& frame) {
  const LONGLONG first = SampleFrameAt(frame.start, format_.samplesPerSecond);
  const LONGLONG last = SampleFrameAt(frame.stop, format_.samplesPerSecond);
  if (last <= first) return S_FALSE;
  BYTE* buffer = nullptr;
  HRESULT hr = sample->GetPointer(&buffer);
  if (FAILED(hr)) return hr;
  const LONGLONG bytes = (last - first) * format_.BlockAlign();
  // Must come before WriteTone, which fills the whole span it is given.
  if (bytes > sample->GetSize()) return VFW_E_BUFFER_OVERFLOW;
  WriteTone(format_, first, {buffer, static_cast<size_t>(bytes)});
  return StampPcmSample(sample, first, last, format_);
}

}  // namespace ombrix::media::audio
