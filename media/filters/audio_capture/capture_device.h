// CaptureDevice: a source of captured PCM frames in the format it was opened with, as the
// audio capture pin reads it (AlsaDevice is the real one; tests put in doubles that overrun or
// fail on cue).
//
// Restart drops whatever was captured and not read, and captures afresh from now on; Read
// waits for the next frames. An overrun (frames lost because nobody read in time) is reported
// once and the device is already capturing again; a failure is for good (the device went away).
// Lifetime: owned by the pin's sample source for one run. Threads: Restart and Read on the
// streaming thread; Cancel from any thread.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "platform/win/types.h"

namespace ombrix::media::audio {

class CaptureDevice {
 public:
  enum class Outcome {
    Read,      // out is full
    Overrun,   // frames were lost; out holds nothing worth sending; capturing again
    Canceled,  // Cancel was called
    Failed,    // the device can capture no more; `reason` says why
  };
  struct Result {
    Outcome outcome;
    std::string reason;  // ALSA's words, for Failed
  };

  virtual ~CaptureDevice() = default;

  // Read or Failed.
  virtual Result Restart() = 0;
  // Fills out, a whole number of frames, with the frames that follow the ones read before.
  virtual Result Read(std::span<BYTE> out) = 0;
  // A Read waiting now or later returns Canceled soon (within a tenth of a second).
  virtual void Cancel() = 0;
  // The device's name, for debug lines.
  virtual const std::string& Name() const = 0;
};

// What opening a device gave: the device, or null and why not (for the debug line).
struct OpenedDevice {
  std::unique_ptr<CaptureDevice> device;
  std::string reason;
};

}  // namespace ombrix::media::audio
