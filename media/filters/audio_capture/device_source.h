// DeviceSource: the pin's samples read from a capture device (a microphone through ALSA).
//
// Each slot's buffer holds the device's next frames for the sample positions under the slot, read
// on the streaming thread; the buffer's times follow from those positions, so buffers that follow
// one another join exactly and nothing is ever sent twice. The device is (re)started, dropping
// what it captured meanwhile, at the first slot, after a pause, after an overrun and whenever the
// stream skipped slots (held back by stream control, dropped, or late): the buffer then starts at
// its slot's own position, is marked as a discontinuity (but the first of a run), and what was lost
// shows as a gap in stream time, so the audio stays in step with the clock and the video.
// Overruns are counted (Gaps) and said in a debug line (the first, and a count when the run ends).
// A device that fails (unplugged) ends the stream: one debug line naming the device and why, then
// Ended, and every later slot is left out.
// Lifetime: one run of the pin; owns the device. Threads: as AudioSource.
#pragma once

#include <atomic>
#include <memory>

#include "media/filters/audio_capture/audio_source.h"
#include "media/filters/audio_capture/capture_device.h"

namespace ombrix::media::audio {

class DeviceSource final : public AudioSource {
 public:
  DeviceSource(std::unique_ptr<CaptureDevice> device, const PcmFormat& format);
  ~DeviceSource() override;

  HRESULT Fill(IMediaSample* sample, const SourceStream::Frame& frame) override;
  bool Ended() const override { return ended_; }
  void Paused() override { paused_.store(true); }
  void Stopping() override { device_->Cancel(); }

  // Overruns so far this run.
  LONGLONG Gaps() const { return gaps_; }

 private:
  bool MustRestart(LONGLONG slotFrame);
  // False when the device gave nothing to send; ends the stream when it failed.
  bool Took(const CaptureDevice::Result& result);

  const std::unique_ptr<CaptureDevice> device_;
  const PcmFormat format_;
  std::atomic<bool> paused_{false};
  bool sentAny_ = false;     // a buffer was filled this run
  bool lostFrames_ = false;  // an overrun since the last buffer sent
  bool ended_ = false;
  LONGLONG nextFrame_ = 0;   // where the buffer after the last one sent starts
  LONGLONG gaps_ = 0;
};

}  // namespace ombrix::media::audio
