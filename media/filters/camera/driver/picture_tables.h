// The lookup tables that carry the image properties to the pixels: a luma table for light
// (exposure, iris, backlight compensation), gamma, contrast and brightness; a chroma table for
// hue, saturation and white balance; a flash table for stills. Built from the settings when they
// change (each costs well under a millisecond), then applied in one integer pass per frame.
// Value types; ApplyTables works on a borrowed view.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "media/filters/camera/driver/camera_settings.h"
#include "media/filters/camera/driver/yuy2_image.h"

namespace ombrix::media::camera {

struct LumaTable {
  std::array<std::uint8_t, 256> map{};
  bool identity = true;
};

// Maps (U << 8 | V) to (U' << 8 | V').
struct ChromaTable {
  std::vector<std::uint16_t> map;
  bool identity = true;
};

LumaTable BuildLumaTable(const CameraSettings& settings);
ChromaTable BuildChromaTable(const CameraSettings& settings);
// What a flash of the settings' strength does to a still's luma (identity when the flash is off).
LumaTable BuildFlashTable(const CameraSettings& settings);

// Maps every pixel of view through the tables; skips what is identity.
void ApplyTables(Yuy2View view, const LumaTable& luma, const ChromaTable& chroma);

}  // namespace ombrix::media::camera
