// Camera names: "CAM1:", "CAM2:"... (the SampleCam key's prefix and a number), given in table
// order when the table is built, and to a camera that arrives later the lowest number no present
// camera has. Pure functions.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/camera_search.h"
#include "platform/kernel/device_manager.h"
#include "platform/win/types.h"

namespace ombrix::kernel {

std::u16string CameraName(DWORD number);

// The table of the found cameras, named in their order.
std::vector<DeviceEntry> NameCameras(const std::vector<FoundCamera>& cameras);

// The number in the name of the table's first synthetic camera (no host node), if it has one.
std::optional<DWORD> FirstSyntheticCameraNumber(const std::vector<DeviceEntry>& table);

struct CameraChanges {
  std::vector<std::u16string> removed;  // names of the V4L2 cameras gone, in table order
  std::vector<DeviceEntry> attached;    // new V4L2 cameras, named, in the order found
};

// How the V4L2 cameras of `table` differ from a new search; synthetic cameras stay as they are.
CameraChanges CompareCameras(const std::vector<DeviceEntry>& table, const std::vector<FoundCamera>& found);

}  // namespace ombrix::kernel
