// Writes the main window's icon as a PNG of the size asked for, so the desktop's icon is the
// program's own: ombrix_icon_png SIZE OUT.png. Exit 0 written, 1 the file could not be written,
// 2 bad usage.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/resources/app_resources.h"
#include "app/resources/resource_ids.h"

namespace {

constexpr int kLargestSize = 1024;

struct Premultiplied {
  double r = 0, g = 0, b = 0, a = 0;
};

Premultiplied FromArgb(std::uint32_t argb) {
  const double a = ((argb >> 24) & 0xFF) / 255.0;
  return {((argb >> 16) & 0xFF) * a, ((argb >> 8) & 0xFF) * a, (argb & 0xFF) * a, a};
}

// How much of source cell [cell, cell + 1) lies under target pixel [start, end), in source units.
double Overlap(int cell, double start, double end) {
  return std::max(0.0, std::min<double>(cell + 1, end) - std::max<double>(cell, start));
}

// Each target pixel is the area-weighted mean of the source pixels under it, in premultiplied
// alpha so transparent pixels lend no colour to the edges. Whole multiples stay crisp.
std::vector<std::uint8_t> ScaledRgba(const ombrix::ui::IconResource& icon, int size) {
  std::vector<std::uint8_t> rgba(static_cast<size_t>(size) * size * 4);
  const double sx = static_cast<double>(icon.width) / size;
  const double sy = static_cast<double>(icon.height) / size;
  for (int ty = 0; ty < size; ++ty) {
    for (int tx = 0; tx < size; ++tx) {
      Premultiplied sum;
      for (int y = static_cast<int>(ty * sy); y < std::min(icon.height, static_cast<int>((ty + 1) * sy) + 1); ++y) {
        const double wy = Overlap(y, ty * sy, (ty + 1) * sy);
        for (int x = static_cast<int>(tx * sx); x < std::min(icon.width, static_cast<int>((tx + 1) * sx) + 1); ++x) {
          const double w = wy * Overlap(x, tx * sx, (tx + 1) * sx);
          const Premultiplied p = FromArgb(icon.argb[static_cast<size_t>(y) * icon.width + x]);
          sum = {sum.r + w * p.r, sum.g + w * p.g, sum.b + w * p.b, sum.a + w * p.a};
        }
      }
      const double area = sx * sy;
      const double a = sum.a / area;
      std::uint8_t* out = &rgba[(static_cast<size_t>(ty) * size + tx) * 4];
      const auto channel = [&](double premultiplied) {
        return static_cast<std::uint8_t>(a > 0 ? std::clamp(premultiplied / area / a + 0.5, 0.0, 255.0) : 0);
      };
      out[0] = channel(sum.r);
      out[1] = channel(sum.g);
      out[2] = channel(sum.b);
      out[3] = static_cast<std::uint8_t>(std::clamp(a * 255.0 + 0.5, 0.0, 255.0));
    }
  }
  return rgba;
}

bool WritePng(const std::string& path, int size, const std::vector<std::uint8_t>& rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  if (png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) return true;
  std::fprintf(stderr, "ombrix_icon_png: cannot write %s: %s\n", path.c_str(), image.message);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const int size = argc == 3 ? std::atoi(argv[1]) : 0;
  if (size < 1 || size > kLargestSize) {
    std::fprintf(stderr, "usage: ombrix_icon_png SIZE OUT.png  (SIZE 1 to %d)\n", kLargestSize);
    return 2;
  }
  const auto icons = ombrix::app::AppResources().icons;
  const auto icon = std::find_if(icons.begin(), icons.end(), [](const auto& i) { return i.id == IDI_APP_ICON; });
  if (icon == icons.end()) {
    std::fprintf(stderr, "ombrix_icon_png: the program has no icon %u\n", IDI_APP_ICON);
    return 1;
  }
  return WritePng(argv[2], size, ScaledRgba(*icon, size)) ? 0 : 1;
}
