// Looking at the X server from outside, as a user's tools do: running xdotool, xprop and
// ImageMagick, and reading screenshots. For the display tests; header only, test thread.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace ombrix::ui::fltk::xtools {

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

// One X screenshot of the whole screen as RGB bytes (also kept as a PNG in the build folder).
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

}  // namespace ombrix::ui::fltk::xtools
