/*
 * Breaks shapes into horizontal spans, with FillSpan as the one place that writes pixels, clips
 * columns and keeps shared chroma consistent.
 */
#include "media/filters/camera/driver/yuy2_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ombrix::media::camera {

void FillSpan(Yuy2View view, int y, int x0, int x1, Yuv colour) {
  if (y < 0 || y >= view.height) return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, view.width);
  std::uint8_t* row = view.Row(y);
  for (int x = x0; x < x1; ++x) {
    row[2 * x] = colour.y;
    row[2 * x + 1] = (x & 1) ? colour.v : colour.u;
  }
  // The partner of an edge pixel gets the chroma it now shares.
  if (x0 < x1 && (x0 & 1)) row[2 * (x0 - 1) + 1] = colour.u;
  // For x0 = 3 and x1 = 5, pixel 3 wrote only V and pixel 4 only U. These two lines add the U
  // stored with pixel 2 and the V stored with pixel 5, whose lumas stay as they were.
  if (x0 < x1 && (x1 & 1) && x1 < view.width) row[2 * x1 + 1] = colour.v;
}

void FillRect(Yuy2View view, int x0, int y0, int x1, int y1, Yuv colour) {
  for (int y = std::max(y0, 0); y < std::min(y1, view.height); ++y) FillSpan(view, y, x0, x1, colour);
}

void FillDisc(Yuy2View view, int centreX, int centreY, int radius, Yuv colour) {
  for (int dy = -radius; dy <= radius; ++dy) {
    // Half the chord at this row, rounded down. Radius 2 gives rows of 1, 3, 5, 3 and 1 pixels;
    // the + 1 is there because spans exclude their end.
    const int half = static_cast<int>(std::sqrt(static_cast<double>(radius) * radius - dy * dy));
    FillSpan(view, centreY + dy, centreX - half, centreX + half + 1, colour);
  }
}

void FillTriangle(Yuy2View view, int apexX, int apexY, int left, int right, int baseY, Yuv colour) {
  const int height = baseY - apexY;
  if (height == 0) return;
  // The base may lie above the apex, in which case rows are walked upwards. The row baseY itself
  // is not drawn.
  const int step = height > 0 ? 1 : -1;
  for (int y = apexY; y != baseY; y += step) {
    const double along = static_cast<double>(y - apexY) / height;
    const int x0 = static_cast<int>(apexX + (left - apexX) * along);
    const int x1 = static_cast<int>(apexX + (right - apexX) * along);
    FillSpan(view, y, x0, x1 + 1, colour);
  }
}

}  // namespace ombrix::media::camera
