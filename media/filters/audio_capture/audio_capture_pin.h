// AudioCapturePin: the audio capture filter's output pin "Capture" (PIN_CATEGORY_CAPTURE, under
// stream control). Its streaming thread (SourceStream) sends one buffer every
// kAudioBufferDuration, paced by the graph's clock, from the sample source chosen as the stream
// starts (MakeAudioSource: a microphone through ALSA, else the tone). A buffer's samples are the
// ones under its stream-time slot, and its start and stop times are computed back from their
// sample positions, so buffers join without a gap or an overlap and a skipped slot shows as a gap
// in both. When the source ends (the microphone went away) the pin sends end of stream once and
// nothing more until the next start; the filter and the graph go on.
// Formats: IAMStreamConfig offers the PcmCapabilities; SetFormat on an unconnected pin chooses
// the only type the next connection may use; GetFormat gives the connection's type, else the
// chosen one, else the first capability.
//
// Lifetime: owned by its filter. Threads: IAMStreamConfig from any thread; FillSample on the
// streaming thread; the streaming format and the source are set before the thread starts and
// dropped after it ended.
#pragma once

#include <memory>
#include <optional>

#include "media/base/camera.h"
#include "media/filter_base/source_stream.h"
#include "media/filters/audio_capture/audio_source.h"
#include "media/filters/audio_capture/pcm_format.h"

namespace ombrix::media::audio {

constexpr REFERENCE_TIME kAudioBufferDuration = 50 * UNITS_PER_MILLISECOND;

class AudioCapturePin final : public SourceStream, public IAMStreamConfig {
 public:
  explicit AudioCapturePin(BaseFilter& filter);

  HRESULT QueryInterface(REFIID riid, void** ppv) override { return SourceStream::QueryInterface(riid, ppv); }
  ULONG AddRef() override { return SourceStream::AddRef(); }
  ULONG Release() override { return SourceStream::Release(); }

  // IAMStreamConfig. Every call: E_POINTER for a null out pointer. SetFormat: S_OK; a null type
  // drops the chosen one; VFW_E_INVALIDMEDIATYPE for a type that is no capability;
  // VFW_E_ALREADY_CONNECTED for another type than the connection's. GetStreamCaps writes an
  // AUDIO_STREAM_CONFIG_CAPS (52 bytes); S_FALSE with *mt null past the last capability;
  // E_INVALIDARG for a negative index.
  HRESULT SetFormat(AM_MEDIA_TYPE* mt) override;
  HRESULT GetFormat(AM_MEDIA_TYPE** mt) override;
  HRESULT GetNumberOfCapabilities(int* count, int* capsSize) override;
  HRESULT GetStreamCaps(int index, AM_MEDIA_TYPE** mt, BYTE* caps) override;

  // The format in use: the connection's, else the chosen one, else the first capability.
  PcmFormat CurrentFormat() const;

  HRESULT Active() override;
  void RunningChanged(bool running) override;
  void Inactive() override;

 protected:
  void* FindInterface(REFIID riid) override;
  HRESULT CheckMediaType(const AM_MEDIA_TYPE& mt) override;
  HRESULT GetMediaType(int index, MediaType* out) override;
  HRESULT DecideBufferSize(ALLOCATOR_PROPERTIES& props) override;
  REFERENCE_TIME FrameInterval() const override { return kAudioBufferDuration; }
  HRESULT FillSample(IMediaSample* sample, const Frame& frame) override;

 private:
  std::optional<PcmFormat> streaming_;   // the connection's format while active
  std::unique_ptr<AudioSource> source_;  // while active and connected
  bool endSent_ = false;                 // streaming thread only
};

}  // namespace ombrix::media::audio
