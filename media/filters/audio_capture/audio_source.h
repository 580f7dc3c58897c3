// AudioSource: where the audio capture pin's samples come from for one run of the stream (from
// the pin's Active to its Inactive): the tone (ToneSource) or a capture device (DeviceSource),
// as MakeAudioSource (audio_source_choice.h) chose.
//
// Fill fills one sample for one of SourceStream's stream-time slots and sets its times and media
// times (sample frames): S_OK sends it, S_FALSE leaves the slot out, a failure ends the stream
// with EC_ERRORABORT. Once Ended is true the source sends nothing more this run and the pin ends
// the stream downstream (end of stream), so the rest of the graph goes on without it.
// Threads: Fill and Ended on the streaming thread; Paused and Stopping on the graph's thread,
// while Fill may be running.
#pragma once

#include "media/base/samples.h"
#include "media/filter_base/source_stream.h"
#include "media/filters/audio_capture/pcm_format.h"

namespace ombrix::media::audio {

class AudioSource {
 public:
  virtual ~AudioSource() = default;

  virtual HRESULT Fill(IMediaSample* sample, const SourceStream::Frame& frame) = 0;
  virtual bool Ended() const { return false; }
  // The graph paused: what happens until it runs again is no part of the stream.
  virtual void Paused() {}
  // The stream is stopping: a Fill waiting for input gives up soon.
  virtual void Stopping() {}
};

// Stamps a filled sample holding sample frames [first, last): its stream times computed from
// them, its media times the frames themselves, its length the frames' bytes.
HRESULT StampPcmSample(IMediaSample* sample, LONGLONG first, LONGLONG last, const PcmFormat& format);

}  // namespace ombrix::media::audio
