// Flat-colour drawing into a YUY2 view: spans, rectangles, discs and triangles, clipped to the
// view. Used to draw the scene once and the moving element once per frame. A pair of pixels
// shares its chroma, so a shape edge on an odd pixel takes the colour drawn last.
// Pure functions on a borrowed view; thread-safe for distinct views.
#pragma once

#include "media/filters/camera/driver/yuy2_image.h"

namespace ombrix::media::camera {

// Pixels [x0, x1) of row y.
void FillSpan(Yuy2View view, int y, int x0, int x1, Yuv colour);
void FillRect(Yuy2View view, int x0, int y0, int x1, int y1, Yuv colour);
void FillDisc(Yuy2View view, int centreX, int centreY, int radius, Yuv colour);
// A triangle with a horizontal base from (left, baseY) to (right, baseY) and its apex at
// (apexX, apexY).
void FillTriangle(Yuy2View view, int apexX, int apexY, int left, int right, int baseY, Yuv colour);

}  // namespace ombrix::media::camera
