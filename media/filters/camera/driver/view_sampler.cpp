/*
 * Turns camera settings into a view centre, scale and angle, then fills an output image from the
 * scene picture accordingly. ViewFor does the geometry in scene pixels and SampleView picks the
 * cheapest of three samplers that can handle the result. The copying sampler relies on ViewFor
 * keeping an unrolled view inside the picture, while the scaling one clamps and the rotating one
 * tests each sample. No state is kept between calls.
 */
#include "media/filters/camera/driver/view_sampler.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>
#include <numbers>

#include "media/filters/camera/driver/property_table.h"

namespace ombrix::media::camera {
namespace {

using P = CameraProperty;
constexpr int kFixedShift = 16;
constexpr double kFixedOne = 1 << kFixedShift;

// Gives the setting as a fraction of its maximum. Pan and tilt have symmetric ranges, so the
// result lies between -1 and 1: a pan of 90 out of 180 gives 0.5.
double Travel(LONG value, CameraProperty property) {
  return static_cast<double>(value) / RowOf(property).max;
}

// Needs a view of scale 1 and an output of the scene's frame size. The centre then stays within
// half a frame of the middle, so left lies between 0 and the frame width and no clamping is
// needed. At width 640, a pan of 1 puts the left edge near 321.8, which becomes the even column
// 322.
void CopyRows(const Scene& scene, const ViewGeometry& view, Yuy2View out) {
  ConstYuy2View picture = scene.Picture();
  // Chroma pairs start on even pixels.
  const int left = static_cast<int>(std::lround((view.centreX - out.width / 2.0) / 2)) * 2;
  const int top = static_cast<int>(std::lround(view.centreY - out.height / 2.0));
  for (int y = 0; y < out.height; ++y)
    std::memcpy(out.Row(y), picture.Row(top + y) + 2 * left, static_cast<std::size_t>(out.width) * 2);
}

// An unrolled, zoomed view: every row samples the same scene columns, found once per frame.
void ScaleRows(const Scene& scene, const ViewGeometry& view, Yuy2View out) {
  const ConstYuy2View picture = scene.Picture();
  // Maps the middle of output pixel i to a scene index. With width 640, centre 640 and scale 0.5,
  // pixel 0 gives 480.25, so column 480, and pixel 639 gives 799.75, so column 799. The clamp
  // keeps rounding at full travel from stepping outside the picture.
  auto sceneIndex = [&](double centre, int i, int size, int limit) {
    const int index = static_cast<int>(std::floor(centre + (i + 0.5 - size / 2.0) * view.scale));
    return std::clamp(index, 0, limit - 1);
  };
  std::vector<int> columns(static_cast<std::size_t>(out.width));
  for (int x = 0; x < out.width; ++x) columns[x] = sceneIndex(view.centreX, x, out.width, picture.width);
  for (int y = 0; y < out.height; ++y) {
    const std::uint8_t* source = picture.Row(sceneIndex(view.centreY, y, out.height, picture.height));
    std::uint8_t* pixel = out.Row(y);
    for (int x = 0; x < out.width; x += 2, pixel += 4) {
      // Dropping the lowest bit of the column finds the four-byte group that holds its chroma.
      // Both output pixels take the chroma of the first one's group, while each keeps its own
      // luma.
      const std::uint8_t* pair = source + 4 * (columns[x] >> 1);
      pixel[0] = source[2 * columns[x]];
      pixel[1] = pair[1];
      pixel[2] = source[2 * columns[x + 1]];
      pixel[3] = pair[3];
    }
  }
}

// Whether fixed-point scene position (sx, sy) lies in the picture; the pixel's offsets if so.
struct ScenePixel {
  bool inside;
  const std::uint8_t* row;
  int x;
};

ScenePixel Locate(const ConstYuy2View& picture, std::int32_t sx, std::int32_t sy) {
  // The shift rounds towards minus infinity, so a position just left of the picture gives -1 and
  // not 0. As unsigned, -1 becomes a huge number, so one comparison per axis catches both ends.
  const int ix = sx >> kFixedShift;
  const int iy = sy >> kFixedShift;
  if (static_cast<unsigned>(ix) >= static_cast<unsigned>(picture.width) ||
      static_cast<unsigned>(iy) >= static_cast<unsigned>(picture.height))
    return {false, nullptr, 0};
  return {true, picture.Row(iy), ix};
}

// Each output pair takes its two lumas from their own samples and its chroma from the first
// sample's pair.
void SampleRows(const Scene& scene, const ViewGeometry& view, Yuy2View out) {
  const ConstYuy2View picture = scene.Picture();
  const double cosine = std::cos(view.angle) * view.scale;
  const double sine = std::sin(view.angle) * view.scale;
  // One output pixel to the right moves this far in the scene. At a roll of 90 degrees and scale
  // 1, stepX is 0 and stepY is 65536, so an output row runs down a scene column.
  const auto stepX = static_cast<std::int32_t>(cosine * kFixedOne);
  const auto stepY = static_cast<std::int32_t>(sine * kFixedOne);
  for (int y = 0; y < out.height; ++y) {
    const double dx = 0.5 - out.width / 2.0;
    const double dy = y + 0.5 - out.height / 2.0;
    // The start of a row is computed afresh in floating point, so the steps' rounding error builds
    // up only along one row. Positions must fit the signed 16 whole bits, below 32768 scene
    // pixels.
    auto sx = static_cast<std::int32_t>((view.centreX + dx * cosine - dy * sine) * kFixedOne);
    auto sy = static_cast<std::int32_t>((view.centreY + dx * sine + dy * cosine) * kFixedOne);
    std::uint8_t* pixel = out.Row(y);
    for (int x = 0; x < out.width; x += 2, pixel += 4) {
      const ScenePixel first = Locate(picture, sx, sy);
      const ScenePixel second = Locate(picture, sx + stepX, sy + stepY);
      sx += 2 * stepX;
      sy += 2 * stepY;
      if (first.inside) {
        const std::uint8_t* pair = first.row + 4 * (first.x >> 1);
        pixel[0] = first.row[2 * first.x];
        pixel[1] = pair[1];
        pixel[3] = pair[3];
      } else {
        // Outside the scene the pair gets neutral chroma, so a second pixel that is still inside
        // appears in grey.
        pixel[0] = kBlackYuv.y;
        pixel[1] = pixel[3] = 128;
      }
      pixel[2] = second.inside ? second.row[2 * second.x] : kBlackYuv.y;
    }
  }
}

}  // namespace

ViewGeometry ViewFor(const CameraSettings& settings, int frameWidth, int frameHeight) {
  ViewGeometry view;
  view.scale = static_cast<double>(RowOf(P::Zoom).defaultValue) / settings[P::Zoom];
  // Travel is half of what the view leaves free. At width 640 and zoom 200 the view is 320 wide,
  // so travelX is 480; full pan puts the centre at 1120 and the view's right edge at 1280, the end
  // of the picture.
  const double travelX = (2.0 * frameWidth - frameWidth * view.scale) / 2;
  const double travelY = (2.0 * frameHeight - frameHeight * view.scale) / 2;
  view.centreX = frameWidth + Travel(settings[P::Pan], P::Pan) * travelX;
  // Rows count downwards, so a positive tilt is subtracted to look up.
  view.centreY = frameHeight - Travel(settings[P::Tilt], P::Tilt) * travelY;
  view.angle = settings[P::Roll] * std::numbers::pi / 180.0;
  return view;
}

void SampleView(const Scene& scene, const ViewGeometry& view, Yuy2View out) {
  // The angle is tested first because SampleRows also applies the scale, while ScaleRows ignores
  // the angle. The exact comparisons work since a roll of 0 gives exactly 0 and the default zoom
  // divided by itself exactly 1.
  if (view.angle != 0)
    SampleRows(scene, view, out);
  else if (view.scale != 1)
    ScaleRows(scene, view, out);
  else
    CopyRows(scene, view, out);
}

}  // namespace ombrix::media::camera
