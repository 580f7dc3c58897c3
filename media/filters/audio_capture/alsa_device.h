// ALSA capture: opens an ALSA PCM device for capture in exactly the PCM format the pin streams
// (rate, channels, 8-bit unsigned or 16-bit signed little-endian, interleaved), as a
// CaptureDevice.
//
// The device is opened non-blocking and read with bounded waits, so a stop never waits on a
// silent device, and a device that gives nothing for two seconds counts as failed. An overrun
// (-EPIPE) or a suspend (-ESTRPIPE) is recovered by preparing and starting again; any other error
// (-ENODEV, -EIO: unplugged) is a failure. ALSA's own error lines are kept off standard error: the
// first one goes into the reason a failure gives instead, so a machine without a microphone says
// so once, in the pin's debug line.
// Threads: Open from any thread; the device as CaptureDevice says.
#pragma once

#include <string>

#include "media/filters/audio_capture/capture_device.h"
#include "media/filters/audio_capture/pcm_format.h"

namespace ombrix::media::audio {

// Opens ALSA PCM `name` ("default", "hw:1,0", a name from the ALSA configuration) for capture in
// `format`, with a period near `blockFrames` (the size the pin reads), stopped until Restart.
// On failure the device is null and the reason names ALSA's error, e.g. "No such file or
// directory (Unknown PCM nosuch)" or "refuses 2 channels: Invalid argument".
OpenedDevice OpenAlsaCapture(const std::string& name, const PcmFormat& format, LONGLONG blockFrames);

}  // namespace ombrix::media::audio
