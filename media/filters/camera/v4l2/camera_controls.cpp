/*
 * Turns property calls into V4L2 control ioctls and back. Each public call looks up the property's
 * mapping, takes the lock, queries the value control for its present range and flags, and only
 * then checks its arguments and reads or writes. The range from that query feeds the unit
 * conversions, so a call never works with limits left from an earlier one. Failures travel as
 * plain errno values until the HRESULT methods translate them.
 */
#include "media/filters/camera/v4l2/camera_controls.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cerrno>

#include "media/base/camera.h"
#include "media/base/property_set.h"
#include "media/filters/camera/v4l2/device_errors.h"

namespace ombrix::media::v4l2 {
namespace {

constexpr LONG kAuto = CameraControl_Flags_Auto;
constexpr LONG kManual = CameraControl_Flags_Manual;
// One pair of constants serves both property sets, which holds only while the two interfaces give
// these flags equal values.
static_assert(kAuto == VideoProcAmp_Flags_Auto && kManual == VideoProcAmp_Flags_Manual);

bool IsValueType(__u32 type) {
  return type == V4L2_CTRL_TYPE_INTEGER || type == V4L2_CTRL_TYPE_BOOLEAN || type == V4L2_CTRL_TYPE_MENU;
}

// VIDIOC_QUERYCTRL answers EINVAL for a control the camera does not have; anything else is the
// camera failing to answer.
HRESULT ResultOfQuery(int error) { return error == EINVAL ? E_PROP_ID_UNSUPPORTED : ResultOfErrno(error); }

}  // namespace

int CameraControls::Query(std::uint32_t id, Control* control) const {
  v4l2_queryctrl query{};
  query.id = id;
  if (const int error = device_.Ioctl(VIDIOC_QUERYCTRL, &query); error != 0) return error;
  // A control of another type, such as a button or a string, is reported like a missing one.
  // Rejecting an inverted range here also meets the precondition of std::clamp below.
  if ((query.flags & V4L2_CTRL_FLAG_DISABLED) || !IsValueType(query.type) || query.minimum > query.maximum)
    return EINVAL;
  control->range.min = query.minimum;
  control->range.max = query.maximum;
  control->range.step = std::max(query.step, 1);
  control->range.defaultValue = std::clamp(query.default_value, query.minimum, query.maximum);
  control->flags = query.flags;
  return 0;
}

bool CameraControls::HasControl(std::uint32_t id) const {
  Control control{};
  // Id 0 marks a mapping without automatic mode and is answered without an ioctl.
  return id != 0 && Query(id, &control) == 0;
}

int CameraControls::Read(std::uint32_t id, std::int32_t* value) const {
  v4l2_control control{};
  control.id = id;
  const int error = device_.Ioctl(VIDIOC_G_CTRL, &control);
  *value = control.value;
  return error;
}

int CameraControls::Write(std::uint32_t id, std::int32_t value) const {
  v4l2_control control{};
  control.id = id;
  control.value = value;
  return device_.Ioctl(VIDIOC_S_CTRL, &control);
}

HRESULT CameraControls::ValueControl(const ControlMapping* mapping, Control* control) const {
  if (!mapping) return E_PROP_ID_UNSUPPORTED;
  const int error = Query(mapping->valueControl, control);
  return error == 0 ? S_OK : ResultOfQuery(error);
}

// A property without an automatic control reads as manual. The exposure menu cannot be tested like
// a boolean, since V4L2 numbers full auto 0 and manual 1: an entry other than manual counts as
// automatic.
HRESULT CameraControls::ReadAutomatic(const ControlMapping& mapping, bool* automatic) const {
  *automatic = false;
  if (!HasControl(mapping.autoControl)) return S_OK;
  std::int32_t value = 0;
  if (const int error = Read(mapping.autoControl, &value); error != 0) return ResultOfErrno(error);
  *automatic = mapping.autoSwitch == AutoSwitch::ExposureMenu ? value != V4L2_EXPOSURE_MANUAL : value != 0;
  return S_OK;
}

HRESULT CameraControls::SwitchAutomatic(const ControlMapping& mapping, bool automatic) const {
  if (mapping.autoSwitch != AutoSwitch::ExposureMenu) {
    const int error = Write(mapping.autoControl, automatic ? 1 : 0);
    return error == 0 ? S_OK : ResultOfErrno(error);
  }
  if (!automatic) {
    const int error = Write(mapping.autoControl, V4L2_EXPOSURE_MANUAL);
    return error == 0 ? S_OK : ResultOfErrno(error);
  }
  // UVC cameras offer aperture priority; a camera whose menu lacks it may still have full auto.
  int error = Write(mapping.autoControl, V4L2_EXPOSURE_APERTURE_PRIORITY);
  // Only the errors that stand for a refused menu value lead to the second try; one such as EBUSY
  // is reported as it is.
  if (error == EINVAL || error == ERANGE) error = Write(mapping.autoControl, V4L2_EXPOSURE_AUTO);
  return error == 0 ? S_OK : ResultOfErrno(error);
}

HRESULT CameraControls::GetRange(PropertySet set, LONG index, LONG* min, LONG* max, LONG* step,
                                 LONG* defaultValue, LONG* capsFlags) const {
  const ControlMapping* mapping = FindControlMapping(set, index);
  std::lock_guard guard(lock_);
  Control control{};
  // Support is checked before the out pointers, so an unsupported property gives
  // E_PROP_ID_UNSUPPORTED even when a pointer is null.
  if (const HRESULT hr = ValueControl(mapping, &control); FAILED(hr)) return hr;
  if (!min || !max || !step || !defaultValue || !capsFlags) return E_POINTER;
  const PropertyRange range = PropertyRangeOf(mapping->scale, control.range);
  *min = range.min;
  *max = range.max;
  *step = range.step;
  *defaultValue = range.defaultValue;
  *capsFlags = kManual | (HasControl(mapping->autoControl) ? kAuto : 0);
  return S_OK;
}

HRESULT CameraControls::Get(PropertySet set, LONG index, LONG* value, LONG* flags) const {
  const ControlMapping* mapping = FindControlMapping(set, index);
  std::lock_guard guard(lock_);
  Control control{};
  if (const HRESULT hr = ValueControl(mapping, &control); FAILED(hr)) return hr;
  if (!value || !flags) return E_POINTER;
  std::int32_t current = 0;
  // Both reads finish before either output is stored, so a failure leaves the caller's variables
  // untouched.
  if (const int error = Read(mapping->valueControl, &current); error != 0) return ResultOfErrno(error);
  bool automatic = false;
  if (const HRESULT hr = ReadAutomatic(*mapping, &automatic); FAILED(hr)) return hr;
  *value = PropertyValueOf(mapping->scale, control.range, current);
  *flags = automatic ? kAuto : kManual;
  return S_OK;
}

HRESULT CameraControls::Set(PropertySet set, LONG index, LONG value, LONG flags) {
  const ControlMapping* mapping = FindControlMapping(set, index);
  std::lock_guard guard(lock_);
  Control control{};
  if (const HRESULT hr = ValueControl(mapping, &control); FAILED(hr)) return hr;
  const bool hasAutomatic = HasControl(mapping->autoControl);
  // The value is not looked at for automatic mode. The comparison is exact, so Auto and Manual set
  // together are rejected by the next check.
  if (flags == kAuto) return hasAutomatic ? SwitchAutomatic(*mapping, true) : E_INVALIDARG;
  if (flags != kManual) return E_INVALIDARG;

  const PropertyRange range = PropertyRangeOf(mapping->scale, control.range);
  if (value < range.min || value > range.max) return E_INVALIDARG;
  // Range and access are settled before the automatic mode is touched, so a call rejected here
  // changes nothing on the camera.
  if (control.flags & V4L2_CTRL_FLAG_READ_ONLY) return E_ACCESSDENIED;
  if (hasAutomatic) {
    bool automatic = false;
    if (const HRESULT hr = ReadAutomatic(*mapping, &automatic); FAILED(hr)) return hr;
    if (automatic) {
      // Automatic mode goes off first because a camera may refuse or overwrite a manual value
      // while it runs. If the write below then fails, the property stays in manual mode.
      if (const HRESULT hr = SwitchAutomatic(*mapping, false); FAILED(hr)) return hr;
    }
  }
  const int error = Write(mapping->valueControl, ControlValueOf(mapping->scale, control.range, value));
  return error == 0 ? S_OK : ResultOfErrno(error);
}

}  // namespace ombrix::media::v4l2
