/*
 * Paints the double-size picture from back to front: background and grid first, then the shapes
 * around the edges, then the middle region the default view shows. Later shapes cover earlier
 * ones, so the order of the three drawing steps decides what stays visible. Positions are
 * fractions of the frame's width w and height h, with the picture 2w by 2h and the default view
 * starting at (w/2, h/2). The drawing goes through the clipping painter functions, so shapes may
 * run past the picture's edge.
 */
#include "media/filters/camera/driver/scene.h"

#include <algorithm>
#include <array>

#include "media/filters/camera/driver/yuy2_painter.h"

namespace ombrix::media::camera {
namespace {

struct Rgb {
  int r, g, b;
};

constexpr std::array<Rgb, 4> kBackgrounds = {{{40, 50, 72}, {38, 70, 48}, {72, 44, 40}, {60, 56, 30}}};
// Ordered from the brightest luma to the darkest: white, yellow, cyan, green, magenta, red, blue.
constexpr std::array<Rgb, 7> kBars = {
    {{191, 191, 191}, {191, 191, 0}, {0, 191, 191}, {0, 191, 0}, {191, 0, 191}, {191, 0, 0}, {0, 0, 191}}};
constexpr Rgb kGridLine{150, 150, 150};

Yuv Colour(Rgb rgb) { return YuvFromRgb(rgb.r, rgb.g, rgb.b); }

}  // namespace

Scene::Scene(int deviceIndex, int frameWidth, int frameHeight)
    : deviceIndex_(deviceIndex), frameWidth_(frameWidth), frameHeight_(frameHeight),
      picture_(2 * frameWidth, 2 * frameHeight) {
  Draw();
}

void Scene::Draw() {
  DrawBackground();
  DrawSurroundings();
  DrawDefaultView();
}

void Scene::DrawBackground() {
  // The device index wraps around the four backgrounds, so index 4 gets the colour of index 0
  // again and differs by its dots.
  Yuy2View view = picture_.View();
  FillRect(view, 0, 0, view.width, view.height,
           Colour(kBackgrounds[static_cast<std::size_t>(deviceIndex_) % kBackgrounds.size()]));
  // For a height of 480 the grid has a line every 60 pixels, 5 thick. The minimums keep tiny
  // frames from a zero spacing, which would loop forever, and from lines of no thickness.
  const int spacing = std::max(frameHeight_ / 8, 4);
  const int thickness = std::max(frameHeight_ / 90, 2);
  for (int x = 0; x < view.width; x += spacing) FillRect(view, x, 0, x + thickness, view.height, Colour(kGridLine));
  for (int y = 0; y < view.height; y += spacing) FillRect(view, 0, y, view.width, y + thickness, Colour(kGridLine));
}

// Large shapes in the four quarters around the default view, reached by pan, tilt and zoom.
void Scene::DrawSurroundings() {
  Yuy2View view = picture_.View();
  const int w = frameWidth_;
  const int h = frameHeight_;
  FillDisc(view, w / 4, h / 4, h / 5, Colour({230, 210, 40}));
  FillTriangle(view, 7 * w / 4, h / 16, 7 * w / 4 - h / 4, 7 * w / 4 + h / 4, h / 2 - h / 16, Colour({40, 200, 220}));
  FillRect(view, w / 8, 3 * h / 2 + h / 8, w / 8 + h / 3, 3 * h / 2 + h / 8 + h / 3, Colour({200, 40, 180}));
  const int square = std::max(h / 16, 2);
  // Squares whose column and row numbers add up to an even number are painted; the others keep the
  // background. Squares at the far edges are cut by FillRect.
  for (int y = 3 * h / 2; y < 2 * h; y += square)
    for (int x = 3 * w / 2; x < 2 * w; x += square)
      if (((x - 3 * w / 2) / square + (y - 3 * h / 2) / square) % 2 == 0)
        FillRect(view, x, y, x + square, y + square, Colour({235, 235, 235}));
}

// What the default view shows: bars, a ramp, shapes and the device's dots. The bottom sixth is
// left to the frame stripe.
void Scene::DrawDefaultView() {
  Yuy2View view = picture_.View();
  const int w = frameWidth_;
  const int h = frameHeight_;
  const int left = w / 2;
  const int top = h / 2;

  // At a height of 480 the view starts at row 240, with bars in rows 288 to 479, the ramp in 492
  // to 551 and shapes in 564 to 627. The bottom sixth starts at row 640.
  const int barsTop = top + h / 10;
  const int barsBottom = top + h / 2;
  const int bars = static_cast<int>(kBars.size());
  for (int i = 0; i < bars; ++i) {
    const int bar = (deviceIndex_ % 2) ? bars - 1 - i : i;
    // Multiplying before dividing makes neighbouring bars share their edge, leaving no gap. At w =
    // 640 the edges lie at 0, 91, 182, 274 and so on up to 640.
    FillRect(view, left + i * w / bars, barsTop, left + (i + 1) * w / bars, barsBottom, Colour(kBars[bar]));
  }

  const int rampTop = barsBottom + h / 40;
  const int rampBottom = rampTop + h / 8;
  for (int x = 0; x < w; ++x) {
    // Luma runs from 16 in the first column to 235 in the last. The neutral chroma is the same in
    // all columns, so pairs can share it without tinting.
    const auto luma = static_cast<std::uint8_t>(16 + 219 * x / std::max(w - 1, 1));
    FillRect(view, left + x, rampTop, left + x + 1, rampBottom, Yuv{luma, 128, 128});
  }

  const int shapesTop = rampBottom + h / 40;
  const int shapesBottom = top + 5 * h / 6 - h / 40;
  const int size = shapesBottom - shapesTop;
  FillDisc(view, left + w / 6, shapesTop + size / 2, size / 2, Colour({240, 240, 240}));
  FillTriangle(view, left + w / 2, shapesTop, left + w / 2 - size / 2, left + w / 2 + size / 2, shapesBottom,
               Colour({220, 30, 30}));
  FillRect(view, left + 5 * w / 6 - size / 2, shapesTop, left + 5 * w / 6 + size / 2, shapesBottom,
           Colour({30, 200, 60}));

  // At a height of 480 the dots have radius 12 and centres 36 pixels apart, and they end above the
  // bars.
  const int dot = std::max(h / 40, 2);
  for (int i = 0; i <= deviceIndex_; ++i)
    FillDisc(view, left + 3 * dot + i * 3 * dot, top + h / 20, dot, Colour({255, 255, 255}));
}

}  // namespace ombrix::media::camera
