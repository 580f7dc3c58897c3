/*
 * Turns stream-time slots into runs of device frames, with nextFrame_ marking where the last sent
 * buffer ended. Fill works out the frame range, restarts the device if the slot does not continue
 * from there, then reads and stamps. Device results pass through Took, which keeps overruns and
 * failures as state for later slots.
 */
#include "media/filters/audio_capture/device_source.h"

#include <algorithm>

#include "media/filters/audio_capture/audio_debug_line.h"

namespace ombrix::media::audio {

DeviceSource::DeviceSource(std::unique_ptr<CaptureDevice> device, const PcmFormat& format)
    : device_(std::move(device)), format_(format) {}

DeviceSource::~DeviceSource() {
  // A single overrun was already logged by Took when it happened.
  if (gaps_ > 1)
    AudioDebugLine("ALSA device \"" + device_->Name() + "\" overran " + std::to_string(gaps_) + " times in this run");
}

HRESULT DeviceSource::Fill(IMediaSample* sample, const SourceStream::Frame& frame) {
  if (ended_) return S_FALSE;
  const LONGLONG slotFrame = SampleFrameAt(frame.start, format_.samplesPerSecond);
  const LONGLONG last = SampleFrameAt(frame.stop, format_.samplesPerSecond);
  const bool restart = MustRestart(slotFrame);
  // With nextFrame_ at 2205, a slot starting at 4410 begins there and leaves a gap; one starting
  // at 2000 begins at 2205, so no frame position is sent twice.
  const LONGLONG first = restart ? std::max(nextFrame_, slotFrame) : nextFrame_;
  if (last <= first) return S_FALSE;
  BYTE* buffer = nullptr;
  HRESULT hr = sample->GetPointer(&buffer);
  if (FAILED(hr)) return hr;
  const LONGLONG bytes = (last - first) * format_.BlockAlign();
  if (bytes > sample->GetSize()) return VFW_E_BUFFER_OVERFLOW;

  if (restart && !Took(device_->Restart())) return S_FALSE;
  if (!Took(device_->Read({buffer, static_cast<size_t>(bytes)}))) return S_FALSE;
  // The first buffer of a run has nothing before it to break from, so it is not marked.
  if (restart && sentAny_) sample->SetDiscontinuity(TRUE);
  sentAny_ = true;
  lostFrames_ = false;
  nextFrame_ = last;
  return StampPcmSample(sample, first, last, format_);
}

// A buffer that would not follow on from the last one sent must not carry what the device
// captured in between: that audio belongs to another time.
bool DeviceSource::MustRestart(LONGLONG slotFrame) {
  // Read and cleared ahead of the || chain, whose short circuit could otherwise leave an old pause
  // set for a later slot.
  const bool paused = paused_.exchange(false);
  return !sentAny_ || paused || lostFrames_ || slotFrame != nextFrame_;
}

bool DeviceSource::Took(const CaptureDevice::Result& result) {
  switch (result.outcome) {
    case CaptureDevice::Outcome::Read:
      return true;
    case CaptureDevice::Outcome::Overrun:
      if (++gaps_ == 1)
        AudioDebugLine("ALSA device \"" + device_->Name() + "\" overran; the samples it lost leave a gap");
      // Stays set until a buffer is sent, so the next read starts from a fresh restart.
      lostFrames_ = true;
      return false;
    case CaptureDevice::Outcome::Canceled:
      // ended_ stays false, so a stop is not mistaken for the device going away.
      return false;
    case CaptureDevice::Outcome::Failed:
      AudioDebugLine("ALSA device \"" + device_->Name() + "\" failed: " + result.reason + "; the audio stream ends here");
      ended_ = true;
      return false;
  }
  return false;
}

}  // namespace ombrix::media::audio
