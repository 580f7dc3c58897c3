// The stand-in platform's own settings, read from the environment at each call.
//
// A bad value prints one line on standard error (once per distinct value) and the default
// applies. The Read* functions are the pure parsers behind them. Any thread.
// Lock order: platform/LOCKING.md ("settings").
#pragma once

#include <filesystem>
#include <string>

#include "platform/win/types.h"

namespace ombrix::settings {

// OMBRIX_CAMERAS: comma list of "null" and "v4l2", or "none". Default "null". Each "null" is one
// more synthetic camera; "v4l2" (once or more) adds every V4L2 capture device.
struct CameraSources {
  int nullDrivers = 1;
  bool v4l2 = false;
  friend bool operator==(const CameraSources&, const CameraSources&) = default;
};

// OMBRIX_DISPLAY: "auto" (X11 when DISPLAY is set, else headless), "x11", "headless".
enum class DisplayMode { Auto, X11, Headless };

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

CameraSources Cameras();
DWORD Trust();
DisplayMode Display();
// OMBRIX_DEVICE_ROOT, default "<executable folder>/device".
std::filesystem::path DeviceRoot();

// The folder of the running executable (/proc/self/exe).
std::filesystem::path ExecutableDirectory();

}  // namespace ombrix::settings
