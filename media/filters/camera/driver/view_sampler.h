// Where the camera looks in its scene and how that view is cut out: pan and tilt move the view
// centre (at full travel the unrotated view touches the scene's edge), zoom magnifies around it,
// roll turns it. Sampling is nearest-neighbour; an unzoomed, unrolled view is a straight copy of
// scene rows, a zoomed one samples the same columns in every row, a rolled one steps through the
// scene in 16.16 fixed point. Parts of a rolled view that fall outside the scene are black.
// Pure functions; thread-safe.
#pragma once

#include "media/filters/camera/driver/camera_settings.h"
#include "media/filters/camera/driver/scene.h"

namespace ombrix::media::camera {

struct ViewGeometry {
  double centreX = 0;  // scene pixels
  double centreY = 0;
  double scale = 1;    // scene pixels per frame pixel (1 / zoom)
  double angle = 0;    // radians, clockwise on screen
};

ViewGeometry ViewFor(const CameraSettings& settings, int frameWidth, int frameHeight);

// Fills `out` (the scene's frame size) with the view of the scene.
void SampleView(const Scene& scene, const ViewGeometry& view, Yuy2View out);

}  // namespace ombrix::media::camera
