// The stand-in platform's own settings, read from the environment at each call.
//
// A bad value prints one line on standard error (once per distinct value) and the default
// applies. The Read* functions are the pure parsers behind them. Any thread.
// Lock order: platform/LOCKING.md ("settings").
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/types.h"

namespace ombrix::settings {

// OMBRIX_CAMERAS: where the camera table's cameras come from, in the order the comma list names
// them: "v4l2" (every V4L2 capture camera, in node number order), a device path such as
// "/dev/video2" (that one node), "null" (one more synthetic camera each); or "none". Default
// "v4l2,null", so a user's own camera comes first and the synthetic camera is there without one.
struct CameraSource {
  enum class Kind { V4l2, DevicePath, Null };
  Kind kind = Kind::Null;
  std::string path;  // the node, for DevicePath
  friend bool operator==(const CameraSource&, const CameraSource&) = default;
};
using CameraSources = std::vector<CameraSource>;

// OMBRIX_DISPLAY: "auto" (X11 when DISPLAY is set, else headless), "x11", "headless".
enum class DisplayMode { Auto, X11, Headless };

// OMBRIX_AUDIO: where the audio capture filter's samples come from. "alsa" (the default) is ALSA's
// default capture device, any other name but "tone" an ALSA PCM device of that name; either falls
// back to the tone when it cannot capture. "tone" is the synthetic tone alone.
struct AudioInput {
  enum class Source { Alsa, Tone };
  Source source = Source::Alsa;
  std::string alsaDevice = "default";  // the PCM name, when source is Alsa
  friend bool operator==(const AudioInput&, const AudioInput&) = default;
};

// A parsed setting; `warning` is the line to print (without line end) when the raw value was bad.
template <typename T>
struct Setting {
  T value;
  std::string warning;
};

// `raw` is the variable's value, or null when it is not set; an empty value counts as not set.
Setting<CameraSources> ReadCameras(const char* raw);
Setting<DWORD> ReadTrust(const char* raw);
Setting<DisplayMode> ReadDisplay(const char* raw);
Setting<std::filesystem::path> ReadDeviceRoot(const char* raw);
Setting<AudioInput> ReadAudio(const char* raw);

CameraSources Cameras();
DWORD Trust();
DisplayMode Display();
AudioInput Audio();
// OMBRIX_DEVICE_ROOT, default "<executable folder>/device".
std::filesystem::path DeviceRoot();

// The folder of the running executable (/proc/self/exe).
std::filesystem::path ExecutableDirectory();

}  // namespace ombrix::settings
