// ControlSet: the current values of one fake camera's controls and the V4L2 control ioctls on
// them, answered by control ID as the kernel does:
//  - VIDIOC_QUERYCTRL by ID, or with V4L2_CTRL_FLAG_NEXT_CTRL the control after an ID (in ID
//    order); V4L2_CTRL_FLAG_INACTIVE on a control its automatic master overrides (white balance
//    temperature and the red and blue balances while white balance is automatic, exposure time
//    unless auto exposure is manual, focus while autofocus is on, hue while hue is automatic);
//  - VIDIOC_QUERYMENU for the items a menu has (EINVAL for the indices it skips);
//  - VIDIOC_G_CTRL / VIDIOC_S_CTRL: EINVAL for an unknown ID, EACCES to read a write-only control
//    or write a read-only one, ERANGE for a value outside the range (EINVAL for a menu index the
//    menu skips), then EBUSY or EIO for a control described as busy or failing. An integer between
//    steps is rounded to the nearest step, and S_CTRL hands back the value it set.
// Each returns 0 or the errno. Lifetime: a value type. Threads: the owner's lock.
#pragma once

#include <linux/videodev2.h>

#include <cstdint>
#include <map>
#include <vector>

#include "media/filters/camera/v4l2/fake/camera_description.h"

namespace ombrix::media::v4l2::fake {

class ControlSet {
 public:
  explicit ControlSet(const std::vector<ControlDescription>& controls);

  int Query(v4l2_queryctrl* query) const;
  int QueryMenu(v4l2_querymenu* query) const;
  int Get(v4l2_control* control) const;
  int Set(v4l2_control* control);

 private:
  struct Control {
    ControlDescription description;
    int32_t value;
  };

  const Control* Find(uint32_t id) const;
  uint32_t Flags(const Control& control) const;
  bool OverriddenByMaster(uint32_t id) const;
  static int CheckValue(const ControlDescription& description, int32_t* value);

  std::map<uint32_t, Control> controls_;  // by ID, so NEXT_CTRL walks in ID order
};

}  // namespace ombrix::media::v4l2::fake
