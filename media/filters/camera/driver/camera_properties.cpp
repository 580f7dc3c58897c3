/*
 * Keeps a manual value and an automatic flag for each property, and checks requests against the
 * property table. Get and Snapshot both go through ResolvedLocked, so a reported value and the one
 * used for the picture follow the same rule.
 */
#include "media/filters/camera/driver/camera_properties.h"

#include "media/base/property_set.h"

namespace ombrix::media::camera {
namespace {

constexpr LONG kAutoFlag = 1;
constexpr LONG kManualFlag = 2;

std::size_t Slot(const PropertyRow& row) { return static_cast<std::size_t>(row.property); }

}  // namespace

CameraProperties::CameraProperties() : manual_(CameraSettings::Defaults()) {}

HRESULT CameraProperties::GetRange(PropertySet set, LONG index, LONG* min, LONG* max, LONG* step,
                                   LONG* defaultValue, LONG* capsFlags) const {
  const PropertyRow* row = FindPropertyRow(set, index);
  // The index is tested before the pointers, so an unsupported property reports that even when the
  // out pointers are null.
  if (!row) return E_PROP_ID_UNSUPPORTED;
  if (!min || !max || !step || !defaultValue || !capsFlags) return E_POINTER;
  *min = row->min;
  *max = row->max;
  *step = row->step;
  *defaultValue = row->defaultValue;
  *capsFlags = row->capsFlags;
  return S_OK;
}

HRESULT CameraProperties::Get(PropertySet set, LONG index, LONG* value, LONG* flags) const {
  const PropertyRow* row = FindPropertyRow(set, index);
  if (!row) return E_PROP_ID_UNSUPPORTED;
  if (!value || !flags) return E_POINTER;
  std::lock_guard guard(lock_);
  *value = ResolvedLocked()[row->property];
  *flags = automatic_[Slot(*row)] ? kAutoFlag : kManualFlag;
  return S_OK;
}

HRESULT CameraProperties::Set(PropertySet set, LONG index, LONG value, LONG flags) {
  const PropertyRow* row = FindPropertyRow(set, index);
  if (!row) return E_PROP_ID_UNSUPPORTED;
  std::lock_guard guard(lock_);
  if (flags == kManualFlag) {
    if (value < row->min || value > row->max) return E_INVALIDARG;
    manual_[row->property] = value;
    automatic_[Slot(*row)] = false;
    return S_OK;
  }
  // Only the flag changes and value is ignored. The last manual value stays in manual_, where the
  // autoValue functions can still read it. A row without automatic mode has a null autoValue.
  if (flags == kAutoFlag && row->autoValue) {
    automatic_[Slot(*row)] = true;
    return S_OK;
  }
  return E_INVALIDARG;
}

CameraSettings CameraProperties::Snapshot() const {
  std::lock_guard guard(lock_);
  return ResolvedLocked();
}

// The caller must hold lock_; std::mutex is not recursive, so locking again here would be an
// error.
CameraSettings CameraProperties::ResolvedLocked() const {
  CameraSettings resolved = manual_;
  for (const PropertyRow& row : PropertyRows())
    if (automatic_[Slot(row)]) resolved[row.property] = row.autoValue(manual_);
  return resolved;
}

}  // namespace ombrix::media::camera
