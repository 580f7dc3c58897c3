/*
 * Turns the negotiated media type into a PcmFormat that sizes the buffers and, when Active runs,
 * sets up the source for the streaming thread. From then on that thread pulls slots through
 * FillSample, while pause and stop reach the source from the graph's side. The source has to be
 * there before the base class starts its thread and outlast that thread, which fixes the order of
 * calls in Active and Inactive.
 */
#include "media/filters/audio_capture/audio_capture_pin.h"

#include <algorithm>

#include "media/filter_base/base_filter.h"
#include "media/filter_base/stream_caps.h"
#include "media/filters/audio_capture/audio_source_choice.h"

namespace ombrix::media::audio {
namespace {

// Half a second of buffers, so a downstream that holds a few does not make capture drop.
constexpr LONG kBufferCount = 10;

}  // namespace

AudioCapturePin::AudioCapturePin(BaseFilter& filter)
    : SourceStream(filter, u"Capture",
                   {.category = PIN_CATEGORY_CAPTURE, .streamControl = OutputPinOptions::StreamControl::On},
                   BufferPolicy::DropWhenFull) {}

void* AudioCapturePin::FindInterface(REFIID riid) {
  if (riid == IID_IAMStreamConfig) return static_cast<IAMStreamConfig*>(this);
  return SourceStream::FindInterface(riid);
}

HRESULT AudioCapturePin::CheckMediaType(const AM_MEDIA_TYPE& mt) {
  const std::optional<PcmFormat> format = MatchPcmFormat(mt);
  if (!format) return VFW_E_TYPE_NOT_ACCEPTED;
  // Parsed formats are compared, not the types' bytes. Once a type has been chosen, another valid
  // capability is refused too.
  const MediaType chosen = PreferredType();
  if (chosen.IsSet() && MatchPcmFormat(chosen.Get()) != format) return VFW_E_TYPE_NOT_ACCEPTED;
  return S_OK;
}

HRESULT AudioCapturePin::GetMediaType(int index, MediaType* out) {
  return OfferedMediaType(PreferredType(), PcmCapabilities(), index, out, MediaTypeOf);
}

HRESULT AudioCapturePin::DecideBufferSize(ALLOCATOR_PROPERTIES& props) {
  const PcmFormat format = CurrentFormat();
  // The longest buffer: a slot's samples rounded up, plus one for a slot that starts mid-sample.
  const LONG frames = static_cast<LONG>(SampleFrameAt(kAudioBufferDuration, format.samplesPerSecond)) + 2;
  props.cBuffers = std::max(props.cBuffers, kBufferCount);
  // At 44 100 Hz a slot is 2205 frames, so 2207 with the two spare; 16-bit stereo at 4 bytes a
  // frame then needs 8828 bytes. The maxima only ever raise what the downstream pin asked for.
  props.cbBuffer = std::max(props.cbBuffer, frames * format.BlockAlign());
  props.cbAlign = std::max<LONG>(props.cbAlign, 1);
  return S_OK;
}

PcmFormat AudioCapturePin::CurrentFormat() const {
  for (const MediaType& type : {ConnectionType(), PreferredType()})
    if (type.IsSet())
      if (auto format = MatchPcmFormat(type.Get())) return *format;
  // Reached when neither type is set or matches; relies on the capability list not being empty.
  return PcmCapabilities().front();
}

// The capability's own type is kept, not the caller's bytes (a wrong block align or byte rate).
HRESULT AudioCapturePin::SetFormat(AM_MEDIA_TYPE* mt) { return ChooseStreamFormat(*this, mt, MatchPcmFormat, MediaTypeOf); }

HRESULT AudioCapturePin::GetFormat(AM_MEDIA_TYPE** mt) {
  if (!mt) return E_POINTER;
  MediaType current;
  HRESULT hr = MediaTypeOf(CurrentFormat(), &current);
  if (FAILED(hr)) return hr;
  return HandOutFormat(current, mt);
}

HRESULT AudioCapturePin::GetNumberOfCapabilities(int* count, int* capsSize) {
  return CountStreamCaps<AUDIO_STREAM_CONFIG_CAPS>(PcmCapabilities(), count, capsSize);
}

HRESULT AudioCapturePin::GetStreamCaps(int index, AM_MEDIA_TYPE** mt, BYTE* caps) {
  return HandOutStreamCaps<AUDIO_STREAM_CONFIG_CAPS>(PcmCapabilities(), index, mt, caps, MediaTypeOf, FillAudioCaps);
}

HRESULT AudioCapturePin::Active() {
  streaming_ = CurrentFormat();
  // An unconnected pin gets no source, and a repeated Active keeps the one it has, so endSent_ is
  // cleared only together with a new source.
  if (IsConnected() && !source_) {
    source_ = MakeAudioSource(*streaming_, kAudioBufferDuration);
    endSent_ = false;
  }
  HRESULT hr = SourceStream::Active();
  if (FAILED(hr)) source_.reset();
  return hr;
}

void AudioCapturePin::RunningChanged(bool running) {
  SourceStream::RunningChanged(running);
  if (!running && source_) source_->Paused();
}

void AudioCapturePin::Inactive() {
  // Must come before the join below: the streaming thread may be waiting in a device read, and
  // this makes it give up. The source is freed only once that thread can no longer use it.
  if (source_) source_->Stopping();
  SourceStream::Inactive();  // joins the streaming thread
  source_.reset();
}

HRESULT AudioCapturePin::FillSample(IMediaSample* sample, const Frame& frame) {
  if (!source_) return S_FALSE;
  const HRESULT hr = source_->Fill(sample, frame);
  // Checked after Fill because it is a Fill that finds the source has ended; endSent_ keeps later
  // slots from sending the end again.
  if (source_->Ended() && !endSent_) {
    endSent_ = true;
    DeliverEndOfStream();
  }
  return hr;
}

}  // namespace ombrix::media::audio
