/*
 * Turns property values into lookup tables, so the costly maths runs once per change of settings
 * and each pixel costs only a lookup. Luma maps byte to byte, while chroma maps a U and V pair
 * together, because hue mixes the two. Each table carries an identity flag for default settings,
 * which ApplyTables uses to skip work.
 */
#include "media/filters/camera/driver/picture_tables.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "media/filters/camera/driver/property_table.h"

namespace ombrix::media::camera {
namespace {

using P = CameraProperty;

// Video luma runs from 16 for black to 16 + 219 = 235 for white; levels below are fractions of
// that range.
constexpr double kLumaBlack = 16;
constexpr double kLumaRange = 219;
// Each kelvin away from neutral tints the picture this much (chroma steps per kelvin).
constexpr double kTintPerKelvin = 40.0 / 1800.0;

std::uint8_t ToByte(double value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

bool AtDefault(const CameraSettings& settings, std::initializer_list<P> properties) {
  return std::all_of(properties.begin(), properties.end(),
                     [&](P property) { return settings[property] == RowOf(property).defaultValue; });
}

// Light reaching the sensor relative to the defaults: exposure doubles per step, the iris lets in
// the inverse square of its f-number, backlight compensation opens up by an eighth per step.
double LightGain(const CameraSettings& settings) {
  // One step above the default gives a gain of 2, two steps below give 0.25.
  const double exposure = std::exp2(settings[P::Exposure] - RowOf(P::Exposure).defaultValue);
  // The iris value is a divisor and must not be zero. Twice the default halves this ratio, and
  // squaring it leaves a quarter of the light.
  const double iris = static_cast<double>(RowOf(P::Iris).defaultValue) / settings[P::Iris];
  const double backlight = 1.0 + settings[P::BacklightCompensation] / 8.0;
  return exposure * iris * iris * backlight;
}

double AdjustLuma(double luma, const CameraSettings& settings, double gain) {
  // Codes below 16 count as black, which also keeps a negative base out of pow.
  double level = std::max((luma - kLumaBlack) / kLumaRange, 0.0) * gain;
  // Gamma bends only the range from 0 to 1; the excess above white is added back afterwards so
  // that a lower contrast can still recover it. At gamma 100, a level of 1.2 stays 1.2, and
  // contrast 50 then brings it to 0.5 + 0.7 * 0.5 = 0.85.
  level = std::pow(std::min(level, 1.0), 100.0 / settings[P::Gamma]) + std::max(level - 1.0, 0.0);
  level = 0.5 + (level - 0.5) * settings[P::Contrast] / 100.0;
  return kLumaBlack + level * kLumaRange + settings[P::Brightness];
}

}  // namespace

LumaTable BuildLumaTable(const CameraSettings& settings) {
  LumaTable table;
  // The identity case also preserves the codes below 16, which AdjustLuma would lift to black.
  table.identity = AtDefault(settings, {P::Brightness, P::Contrast, P::Gamma, P::Exposure, P::Iris,
                                        P::BacklightCompensation});
  const double gain = LightGain(settings);
  for (int i = 0; i < 256; ++i)
    table.map[i] = table.identity ? static_cast<std::uint8_t>(i) : ToByte(AdjustLuma(i, settings, gain));
  return table;
}

ChromaTable BuildChromaTable(const CameraSettings& settings) {
  ChromaTable table;
  table.identity = AtDefault(settings, {P::Hue, P::Saturation, P::WhiteBalance});
  // The map stays unfilled here, so it must not be indexed while identity is set.
  if (table.identity) return table;
  const double angle = settings[P::Hue] * std::numbers::pi / 180.0;
  const double saturation = settings[P::Saturation] / 100.0;
  const double cosine = std::cos(angle) * saturation;
  const double sine = std::sin(angle) * saturation;
  // A white balance set below the light's temperature turns the picture blue, above it yellow.
  const double tint = (RowOf(P::WhiteBalance).defaultValue - settings[P::WhiteBalance]) * kTintPerKelvin;
  // There is one entry per U and V pair, indexed by U in the high byte and V in the low one:
  // neutral 128, 128 is entry 32896.
  table.map.resize(65536);
  for (int u = 0; u < 256; ++u) {
    for (int v = 0; v < 256; ++v) {
      const double cu = u - 128.0;
      const double cv = v - 128.0;
      // Colours turn around neutral 128 and are scaled by the saturation. With hue 90, saturation
      // 100 and no tint, U 138 and V 128 become U 128 and V 138. A white balance 900 kelvin below
      // its default gives a tint of 20, so U gains 20 and V loses 12.
      const std::uint8_t outU = ToByte(128 + cu * cosine - cv * sine + tint);
      const std::uint8_t outV = ToByte(128 + cu * sine + cv * cosine - 0.6 * tint);
      table.map[(u << 8) | v] = static_cast<std::uint16_t>((outU << 8) | outV);
    }
  }
  return table;
}

LumaTable BuildFlashTable(const CameraSettings& settings) {
  LumaTable table;
  const LONG flash = settings[P::Flash];
  table.identity = flash == RowOf(P::Flash).defaultValue;
  // The gain is applied to the distance from black, so black itself stays at 16: flash 50 takes
  // luma 116 to 16 + 100 * 1.5 = 166.
  const double gain = 1.0 + flash / 100.0;
  for (int i = 0; i < 256; ++i)
    table.map[i] = table.identity ? static_cast<std::uint8_t>(i) : ToByte(kLumaBlack + (i - kLumaBlack) * gain);
  return table;
}

void ApplyTables(Yuy2View view, const LumaTable& luma, const ChromaTable& chroma) {
  if (luma.identity && chroma.identity) return;
  for (int y = 0; y < view.height; ++y) {
    std::uint8_t* p = view.Row(y);
    std::uint8_t* end = p + 2 * static_cast<std::ptrdiff_t>(view.width);
    // Luma sits at every second byte, so this path steps by 2 and leaves U and V alone without
    // reading the chroma map.
    if (chroma.identity) {
      for (; p < end; p += 2) p[0] = luma.map[p[0]];
      continue;
    }
    // Four bytes hold Y, U, Y, V for two pixels sharing one colour. The width must be even, or the
    // last step would run two bytes past the row's pixels.
    for (; p < end; p += 4) {
      p[0] = luma.map[p[0]];
      p[2] = luma.map[p[2]];
      const std::uint16_t uv = chroma.map[(p[1] << 8) | p[3]];
      p[1] = static_cast<std::uint8_t>(uv >> 8);
      p[3] = static_cast<std::uint8_t>(uv);
    }
  }
}

}  // namespace ombrix::media::camera
