// CameraPropertySet: selects the camera's property interface for the property operations, so the
// two property dialogs share one code path. Other values are invalid and rejected. Plain data.
#pragma once

#include "platform/win/types.h"

using CameraPropertySet = LONG;

constexpr CameraPropertySet PROPERTY_CAMERACONTROL = 0;  // camera head: pan, tilt, zoom, exposure...
constexpr CameraPropertySet PROPERTY_VIDPROCAMP = 1;     // image: brightness, contrast, hue...
