/*
 * Turns search results into device names and works out how a camera table has to change after a
 * later search. NameCameras numbers a fresh list from 1, while CompareCameras matches cameras by
 * host path, so one that stays keeps its name whatever its place in the new list. No state is kept
 * here, and the caller applies the changes to its table.
 */
#include "platform/kernel/camera_names.h"

#include <algorithm>
#include <set>

#include "platform/registry/sample_camera_key.h"

namespace ombrix::kernel {
namespace {

bool HasHostPath(const std::vector<DeviceEntry>& table, const std::string& path) {
  return std::any_of(table.begin(), table.end(), [&](const DeviceEntry& entry) { return entry.hostPath == path; });
}

// The lowest number whose name is not in `taken`; adds it there.
DWORD TakeFreeNumber(std::set<std::u16string>& taken) {
  DWORD number = 1;
  while (taken.contains(CameraName(number))) ++number;
  taken.insert(CameraName(number));
  return number;
}

// The number of a name "CAM<n>:", if it is one.
std::optional<DWORD> CameraNumber(std::u16string_view name) {
  const std::u16string_view prefix = SAMPLE_CAMERA_PREFIX;
  // At least one digit and the colon must follow the prefix, so "CAM:" gives no number rather than
  // 0.
  if (name.size() < prefix.size() + 2 || name.substr(0, prefix.size()) != prefix || name.back() != u':')
    return std::nullopt;
  const std::u16string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - 1);
  // Nine digits reach 999999999 at most, which fits a DWORD, so the sum below cannot wrap.
  if (digits.size() > 9) return std::nullopt;
  DWORD number = 0;
  for (char16_t c : digits) {
    if (c < u'0' || c > u'9') return std::nullopt;
    number = number * 10 + static_cast<DWORD>(c - u'0');
  }
  return number;
}

}  // namespace

std::u16string CameraName(DWORD number) {
  const std::string digits = std::to_string(number);
  return std::u16string(SAMPLE_CAMERA_PREFIX) + std::u16string(digits.begin(), digits.end()) + u":";
}

std::vector<DeviceEntry> NameCameras(const std::vector<FoundCamera>& cameras) {
  std::vector<DeviceEntry> table;
  DWORD number = 1;
  for (const FoundCamera& camera : cameras)
    table.push_back({CameraName(number++), camera.hostPath, camera.description});
  return table;
}

std::optional<DWORD> FirstSyntheticCameraNumber(const std::vector<DeviceEntry>& table) {
  auto synthetic =
      std::find_if(table.begin(), table.end(), [](const DeviceEntry& entry) { return entry.hostPath.empty(); });
  if (synthetic == table.end()) return std::nullopt;
  return CameraNumber(synthetic->name);
}

CameraChanges CompareCameras(const std::vector<DeviceEntry>& table, const std::vector<FoundCamera>& found) {
  CameraChanges changes;
  std::set<std::u16string> taken;
  for (const DeviceEntry& entry : table) {
    const bool gone = !entry.hostPath.empty() && std::none_of(found.begin(), found.end(), [&](const FoundCamera& f) {
      return f.hostPath == entry.hostPath;
    });
    if (gone) {
      changes.removed.push_back(entry.name);
    } else {
      // Only names that stay are taken, so a freed one can be given out again in the same
      // comparison: when the node of "CAM1:" is gone and "CAM2:" stays, a new node becomes
      // "CAM1:". Synthetic cameras hold on to their names here too.
      taken.insert(entry.name);
    }
  }
  for (const FoundCamera& camera : found) {
    if (camera.hostPath.empty() || HasHostPath(table, camera.hostPath)) continue;
    changes.attached.push_back({CameraName(TakeFreeNumber(taken)), camera.hostPath, camera.description});
  }
  return changes;
}

}  // namespace ombrix::kernel
