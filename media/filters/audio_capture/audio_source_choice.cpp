/*
 * Picks one run's sample source from the settings: the tone directly, or a device from OpenDevice
 * wrapped in a DeviceSource, with the tone as fallback when no device comes back. An opener shared
 * by the whole process and guarded by a mutex can stand in for ALSA.
 */
#include "media/filters/audio_capture/audio_source_choice.h"

#include <mutex>

#include "media/filters/audio_capture/alsa_device.h"
#include "media/filters/audio_capture/audio_debug_line.h"
#include "media/filters/audio_capture/device_source.h"
#include "media/filters/audio_capture/tone_source.h"
#include "platform/kernel/settings.h"

namespace ombrix::media::audio {
namespace {

std::mutex openerMutex;
testing::DeviceOpener openerInUse;  // empty: ALSA; guarded by openerMutex

OpenedDevice OpenDevice(const std::string& name, const PcmFormat& format, LONGLONG blockFrames) {
  testing::DeviceOpener opener;
  {
    std::lock_guard lock(openerMutex);
    // Copied so that the lock is released before the device is opened: a slow open then holds up
    // nobody, and an opener may itself create a ScopedDeviceOpener without deadlock.
    opener = openerInUse;
  }
  return opener ? opener(name, format, blockFrames) : OpenAlsaCapture(name, format, blockFrames);
}

}  // namespace

std::unique_ptr<AudioSource> MakeAudioSource(const PcmFormat& format, REFERENCE_TIME bufferDuration) {
  const settings::AudioInput input = settings::Audio();
  if (input.source == settings::AudioInput::Source::Tone) return std::make_unique<ToneSource>(format);
  OpenedDevice opened = OpenDevice(input.alsaDevice, format, SampleFrameAt(bufferDuration, format.samplesPerSecond));
  if (!opened.device) {
    AudioDebugLine("ALSA device \"" + input.alsaDevice + "\" cannot capture: " + opened.reason +
                   "; using the tone instead");
    return std::make_unique<ToneSource>(format);
  }
  return std::make_unique<DeviceSource>(std::move(opened.device), format);
}

namespace testing {

ScopedDeviceOpener::ScopedDeviceOpener(DeviceOpener opener) {
  std::lock_guard lock(openerMutex);
  previous_ = std::exchange(openerInUse, std::move(opener));
}

ScopedDeviceOpener::~ScopedDeviceOpener() {
  std::lock_guard lock(openerMutex);
  // Restores what this scope replaced, so nested scopes have to end in the reverse order of their
  // making.
  openerInUse = std::move(previous_);
}

}  // namespace testing
}  // namespace ombrix::media::audio
