// MakeAudioSource: the audio capture pin's sample source for one run, as OMBRIX_AUDIO
// (settings::Audio) says: "tone" is the tone and nothing else (ALSA is not touched); "alsa" or a
// device name is that ALSA device, opened for capture in the run's format. When the device
// cannot be opened or refuses the format, one debug line names the device and ALSA's reason and
// the tone is used instead, so a machine without a microphone records as before.
// Threads: any (the pin calls it on the graph's thread as the stream starts).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "media/filters/audio_capture/audio_source.h"
#include "media/filters/audio_capture/capture_device.h"

namespace ombrix::media::audio {

// bufferDuration: the stream time one buffer covers (the pin reads the device in such blocks).
std::unique_ptr<AudioSource> MakeAudioSource(const PcmFormat& format, REFERENCE_TIME bufferDuration);

namespace testing {

using DeviceOpener = std::function<OpenedDevice(const std::string& name, const PcmFormat& format, LONGLONG blockFrames)>;

// While alive, devices are opened through `opener` instead of ALSA, so a test can put in a
// device that overruns or goes away. Scopes nest; the newest one alive is used.
class ScopedDeviceOpener {
 public:
  explicit ScopedDeviceOpener(DeviceOpener opener);
  ~ScopedDeviceOpener();
  ScopedDeviceOpener(const ScopedDeviceOpener&) = delete;
  ScopedDeviceOpener& operator=(const ScopedDeviceOpener&) = delete;

 private:
  DeviceOpener previous_;
};

}  // namespace testing
}  // namespace ombrix::media::audio
