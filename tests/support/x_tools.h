// Looking at the X server from outside, as a user's tools do: running xdotool, xprop and
// ImageMagick, finding a top-level window's place and reading screenshots. For the tests that run
// on a real X server (Xvfb); the target defines OMBRIX_SHOT_DIR, the folder the screenshots are
// kept in. Header only; test thread.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/win/types.h"

namespace ombrix::test_support::xtools {

// The standard output of a shell command.
inline std::string Run(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// Where the X server shows the top-level window with exactly this title; nothing while there is
// no such window or its place is not known yet.
inline std::optional<POINT> XOrigin(const std::string& title) {
  const std::string out = Run("xdotool search --name '^" + title + "$' getwindowgeometry --shell 2>/dev/null");
  POINT origin{-1, -1};
  for (size_t at = 0; at < out.size();) {
    const size_t end = out.find('\n', at);
    const std::string line = out.substr(at, end - at);
    if (line.rfind("X=", 0) == 0) origin.x = std::atoi(line.c_str() + 2);
    if (line.rfind("Y=", 0) == 0) origin.y = std::atoi(line.c_str() + 2);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  if (origin.x < 0 || origin.y < 0) return std::nullopt;
  return origin;
}

// One X screenshot of the whole screen as RGB bytes (also kept as a PNG in OMBRIX_SHOT_DIR).
struct Screenshot {
  int width = 0;
  int height = 0;
  std::string rgb;

  static std::string PathOf(const std::string& name) { return std::string(OMBRIX_SHOT_DIR) + "/" + name + ".png"; }

  static Screenshot Take(const std::string& name) {
    std::system(("import -window root " + PathOf(name)).c_str());
    return Load(name);
  }

  // A screenshot another process took into PathOf(name).
  static Screenshot Load(const std::string& name) {
    const std::string png = PathOf(name);
    Screenshot shot;
    const std::string size = Run("/usr/bin/identify -format '%w %h' " + png);
    std::sscanf(size.c_str(), "%d %d", &shot.width, &shot.height);
    shot.rgb = Run("/usr/bin/convert " + png + " -depth 8 rgb:-");
    return shot;
  }
  bool Valid() const { return width > 0 && rgb.size() == static_cast<size_t>(width) * height * 3; }
  const unsigned char* At(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return reinterpret_cast<const unsigned char*>(rgb.data()) + (static_cast<size_t>(y) * width + x) * 3;
  }
};

}  // namespace ombrix::test_support::xtools
