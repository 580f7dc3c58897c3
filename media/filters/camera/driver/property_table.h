// The NULL camera's property rows: for each supported IAMVideoProcAmp and IAMCameraControl index
// its range, step, default and capability flags (1 automatic, 2 manual), and, for the rows that
// support automatic mode, how the camera picks the value itself. Ranges fit in 16 bits so the
// property dialogs can keep them. Indexes not in the table (ColorEnable, Gain) are unsupported.
// Constant data; thread-safe.
#pragma once

#include <span>

#include "media/filters/camera/driver/camera_settings.h"

namespace ombrix::media::camera {

enum class PropertySet { VideoProcAmp, CameraControl };

struct PropertyRow {
  PropertySet set;
  LONG index;  // the interface's property number
  CameraProperty property;
  LONG min;
  LONG max;
  LONG step;
  LONG defaultValue;
  LONG capsFlags;
  // The value the camera picks in automatic mode from the other settings; null when the row has
  // no automatic mode.
  LONG (*autoValue)(const CameraSettings& settings);
};

std::span<const PropertyRow> PropertyRows();
// The row of (set, index), or null when the camera does not support that property.
const PropertyRow* FindPropertyRow(PropertySet set, LONG index);
const PropertyRow& RowOf(CameraProperty property);

}  // namespace ombrix::media::camera
