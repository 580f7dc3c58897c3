// ControlNames: the controls a description may name, each with its V4L2 control ID and the name
// VIDIOC_QUERYCTRL reports. Descriptions use the names `v4l2-ctl --list-ctrls` prints, in the
// older spelling (exposure_auto) or the newer (auto_exposure); both name the same ID, and the fake
// answers by ID only.
#pragma once

#include <cstdint>
#include <string_view>

namespace ombrix::media::v4l2::fake {

struct ControlName {
  std::string_view name;  // as written in a description
  uint32_t id;            // V4L2_CID_*
  const char* title;      // VIDIOC_QUERYCTRL's name (at most 31 bytes)
};

// The control a description's name stands for, or null for an unknown name.
const ControlName* FindControlName(std::string_view name);
// The title VIDIOC_QUERYCTRL gives for a control ID ("Brightness"); an ID the table lacks never
// reaches here, since descriptions can only name known controls.
const char* ControlTitle(uint32_t id);

}  // namespace ombrix::media::v4l2::fake
