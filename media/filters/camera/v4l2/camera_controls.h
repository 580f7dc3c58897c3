// CameraControls: the capture filter's IAMVideoProcAmp and IAMCameraControl properties on a V4L2
// camera, read from and written to the camera's controls (control_map.h, control_scale.h). The
// values live in the camera: nothing is cached, and every call asks the camera anew (controls
// can appear, vanish or change range when another control is set).
//
//   GetRange: VIDIOC_QUERYCTRL of the value control, in the property's units, its default clamped
//     into the range when the camera reports one outside it, a step of at least 1; capability
//     flags Manual, plus Auto when the camera has the property's automatic-mode control.
//   Get: the value control (VIDIOC_G_CTRL) with flags Auto or Manual as the automatic-mode control
//     reads (Manual without one).
//   Set(p, v, Manual): switches the automatic mode off first (where there is one), then writes v.
//     Set(p, any, Auto) switches the automatic mode on.
// Results, as the NULL camera gives them: S_OK; E_PROP_ID_UNSUPPORTED for a property without a V4L2
// control or whose control the camera lacks (or disables); E_POINTER for a null out pointer;
// E_INVALIDARG for a manual value outside the range, automatic mode without an automatic-mode
// control, or flags other than Auto or Manual; E_ACCESSDENIED for a read-only control; and for a
// failed ioctl ResultOfErrno of its errno (EBUSY and EIO from a camera that listed the control are
// failed sets, not faults).
//
// Lifetime: the device handle must outlive it. Threads: any; one lock keeps a property's two
// controls (automatic mode, then value) together.
#pragma once

#include <cstdint>
#include <mutex>

#include "media/filters/camera/v4l2/control_map.h"
#include "media/filters/camera/v4l2/control_scale.h"
#include "media/filters/camera/v4l2/device_handle.h"
#include "platform/win/types.h"

namespace ombrix::media::v4l2 {

class CameraControls {
 public:
  explicit CameraControls(const DeviceHandle& device) : device_(device) {}

  HRESULT GetRange(PropertySet set, LONG index, LONG* min, LONG* max, LONG* step, LONG* defaultValue,
                   LONG* capsFlags) const;
  HRESULT Get(PropertySet set, LONG index, LONG* value, LONG* flags) const;
  HRESULT Set(PropertySet set, LONG index, LONG value, LONG flags);

 private:
  struct Control {
    ControlRange range;
    std::uint32_t flags;  // V4L2_CTRL_FLAG_*
  };
  // 0 with *control, EINVAL for a control the camera lacks or disables, or another errno.
  int Query(std::uint32_t id, Control* control) const;
  bool HasControl(std::uint32_t id) const;
  // The control's value (0) or the errno.
  int Read(std::uint32_t id, std::int32_t* value) const;
  int Write(std::uint32_t id, std::int32_t value) const;
  // The mapping's value control, or the result to give when there is none.
  HRESULT ValueControl(const ControlMapping* mapping, Control* control) const;
  HRESULT ReadAutomatic(const ControlMapping& mapping, bool* automatic) const;
  HRESULT SwitchAutomatic(const ControlMapping& mapping, bool automatic) const;

  const DeviceHandle& device_;
  mutable std::mutex lock_;
};

}  // namespace ombrix::media::v4l2
