/*
 * Answers control queries, reads and writes from a map of descriptions and current values keyed by
 * ID. Each call looks the control up, checks the request against its description and only then
 * touches the caller's struct, so a refused call leaves that struct as it was. Flags are worked
 * out afresh at each query from the values held at that moment, so writing a master changes what
 * its slaves report next.
 */
#include "media/filters/camera/v4l2/fake/control_set.h"

#include <cerrno>
#include <cstring>

#include "media/filters/camera/v4l2/fake/control_names.h"

namespace ombrix::media::v4l2::fake {
namespace {

// A control that an automatic master overrides: it is inactive unless the master holds its manual
// value (as uvcvideo marks its slave controls).
struct MasterRule {
  uint32_t slave;
  uint32_t master;
  // The one value of the master that frees the slave; any other value overrides it.
  int32_t manualValue;
};
// Manual exposure is a menu value, not 0: 0 is V4L2_EXPOSURE_AUTO, so this rule cannot share the 0
// of the on/off masters.
constexpr MasterRule kMasterRules[] = {
    {V4L2_CID_WHITE_BALANCE_TEMPERATURE, V4L2_CID_AUTO_WHITE_BALANCE, 0},
    {V4L2_CID_RED_BALANCE, V4L2_CID_AUTO_WHITE_BALANCE, 0},
    {V4L2_CID_BLUE_BALANCE, V4L2_CID_AUTO_WHITE_BALANCE, 0},
    {V4L2_CID_EXPOSURE_ABSOLUTE, V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_MANUAL},
    {V4L2_CID_FOCUS_ABSOLUTE, V4L2_CID_FOCUS_AUTO, 0},
    {V4L2_CID_HUE, V4L2_CID_HUE_AUTO, 0},
};

// Both flags start the same walk, and both must be stripped from the ID before it is compared.
constexpr uint32_t kEnumerationFlags = V4L2_CTRL_FLAG_NEXT_CTRL | V4L2_CTRL_FLAG_NEXT_COMPOUND;

uint32_t V4l2Type(ControlType type) {
  switch (type) {
    case ControlType::Integer:
      return V4L2_CTRL_TYPE_INTEGER;
    case ControlType::Boolean:
      return V4L2_CTRL_TYPE_BOOLEAN;
    case ControlType::Menu:
      return V4L2_CTRL_TYPE_MENU;
    case ControlType::Button:
      return V4L2_CTRL_TYPE_BUTTON;
  }
  return V4L2_CTRL_TYPE_INTEGER;
}

const MenuItem* FindItem(const ControlDescription& description, int32_t index) {
  for (const MenuItem& item : description.items)
    if (item.index == index) return &item;
  return nullptr;
}

// Needs a value already inside the range and a step of at least 1, as it divides by the step. With
// min 0, max 255 and step 10, 14 gives 10 and 15 gives 20, while 255 first gives 260 and then
// falls back to 250. The sums are 64-bit because value minus min can exceed 32 bits.
int32_t RoundToStep(const ControlDescription& description, int32_t value) {
  const int64_t step = description.step;
  const int64_t offset = static_cast<int64_t>(value) - description.min;
  int64_t rounded = description.min + (offset + step / 2) / step * step;
  if (rounded > description.max) rounded -= step;  // a step that does not divide the range
  return static_cast<int32_t>(rounded);
}

}  // namespace

ControlSet::ControlSet(const std::vector<ControlDescription>& controls) {
  for (const ControlDescription& description : controls)
    controls_[description.id] = Control{description, description.initialValue.value_or(description.defaultValue)};
}

const ControlSet::Control* ControlSet::Find(uint32_t id) const {
  auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : &found->second;
}

bool ControlSet::OverriddenByMaster(uint32_t id) const {
  for (const MasterRule& rule : kMasterRules) {
    if (rule.slave != id) continue;
    const Control* master = Find(rule.master);
    // A camera that does not describe the master leaves the slave active.
    if (master != nullptr && master->value != rule.manualValue) return true;
  }
  return false;
}

uint32_t ControlSet::Flags(const Control& control) const {
  const ControlDescription& description = control.description;
  uint32_t flags = 0;
  if (description.readOnly) flags |= V4L2_CTRL_FLAG_READ_ONLY;
  if (description.writeOnly || description.type == ControlType::Button) flags |= V4L2_CTRL_FLAG_WRITE_ONLY;
  // Inactive is only reported: Set does not look at it, so a write to an overridden control is
  // still stored.
  if (OverriddenByMaster(description.id)) flags |= V4L2_CTRL_FLAG_INACTIVE;
  return flags;
}

int ControlSet::Query(v4l2_queryctrl* query) const {
  const Control* control = nullptr;
  if (query->id & kEnumerationFlags) {
    // upper_bound finds the first ID strictly greater, so ID 0 with the flag starts the walk at
    // the lowest control, and asking after the last one gives EINVAL, which ends it.
    auto next = controls_.upper_bound(query->id & ~kEnumerationFlags);
    if (next != controls_.end()) control = &next->second;
  } else {
    control = Find(query->id);
  }
  if (control == nullptr) return EINVAL;

  const ControlDescription& description = control->description;
  // Clears the reserved fields, and also the last name byte, which strncpy below never reaches.
  // The ID was needed for the lookup, so this cannot come earlier.
  std::memset(query, 0, sizeof(*query));
  query->id = description.id;
  query->type = V4l2Type(description.type);
  std::strncpy(reinterpret_cast<char*>(query->name), ControlTitle(description.id), sizeof(query->name) - 1);
  if (description.type != ControlType::Button) {
    query->minimum = description.min;
    query->maximum = description.max;
    query->step = description.step;
    query->default_value = description.defaultValue;
  }
  query->flags = Flags(*control);
  return 0;
}

int ControlSet::QueryMenu(v4l2_querymenu* query) const {
  const Control* control = Find(query->id);
  if (control == nullptr || control->description.type != ControlType::Menu) return EINVAL;
  const MenuItem* item = FindItem(control->description, static_cast<int32_t>(query->index));
  if (item == nullptr) return EINVAL;
  // Saved because the memset wipes the caller's struct, and the answer must repeat both.
  const uint32_t id = query->id;
  const uint32_t index = query->index;
  std::memset(query, 0, sizeof(*query));
  query->id = id;
  query->index = index;
  std::strncpy(reinterpret_cast<char*>(query->name), item->label.c_str(), sizeof(query->name) - 1);
  return 0;
}

int ControlSet::Get(v4l2_control* control) const {
  const Control* found = Find(control->id);
  if (found == nullptr) return EINVAL;
  if (Flags(*found) & V4L2_CTRL_FLAG_WRITE_ONLY) return EACCES;
  control->value = found->value;
  return 0;
}

// May change *value, but only by rounding. For a menu from 0 to 3 with items 1 and 3, 4 is ERANGE
// and 2 is EINVAL.
int ControlSet::CheckValue(const ControlDescription& description, int32_t* value) {
  switch (description.type) {
    case ControlType::Button:
      return 0;
    case ControlType::Menu:
      if (*value < description.min || *value > description.max) return ERANGE;
      return FindItem(description, *value) == nullptr ? EINVAL : 0;
    case ControlType::Boolean:
    case ControlType::Integer:
      if (*value < description.min || *value > description.max) return ERANGE;
      *value = RoundToStep(description, *value);
      return 0;
  }
  return EINVAL;
}

int ControlSet::Set(v4l2_control* control) {
  auto found = controls_.find(control->id);
  if (found == controls_.end()) return EINVAL;
  Control& target = found->second;
  const ControlDescription& description = target.description;
  if (description.readOnly) return EACCES;
  // Works on a copy, so a failed write does not alter the caller's value.
  int32_t value = control->value;
  if (int error = CheckValue(description, &value)) return error;
  if (description.busy) return EBUSY;
  if (description.failing) return EIO;
  // A button has no state to keep; pressing it succeeds and hands back 0.
  if (description.type != ControlType::Button) target.value = value;
  control->value = description.type == ControlType::Button ? 0 : value;
  return 0;
}

}  // namespace ombrix::media::v4l2::fake
