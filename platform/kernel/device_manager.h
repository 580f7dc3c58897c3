// The device manager: the table of present devices per device class, and notifications of them
// through message queues.
//
// RequestDeviceNotifications(class, queue, TRUE) writes one DEVDETAIL record per present device
// of the class into the queue, in table order, and afterwards one record per arrival or removal,
// until StopDeviceNotifications. A record that the queue refuses (full, or larger than its
// cbMaxMessage) is dropped with a line on standard error.
//
// The camera class's table is built at first use from OMBRIX_CAMERAS, in the order the setting
// names its sources (camera_search.h): V4L2 cameras as the video node source finds them
// (video_node_source.h), synthetic cameras (the NULL camera driver) without a host node. They are
// named "CAM1:", "CAM2:"... in table order, and the first synthetic camera's number is written to
// the SampleCam key's "Index", so discovery still finds it. When the setting names V4L2 nodes, a
// watch (camera_watch.h) then announces cameras plugged in (named with the lowest free number, at
// the table's end) and pulled out, until the table is dropped or the process ends.
//
// Thread-safe. The node source is called with no lock held; queue writes happen under the device
// manager's lock (which takes the kernel's object lock), so that a subscriber receives the present
// devices and later changes in order.
// Lock order: platform/LOCKING.md ("device manager").
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/guid.h"
#include "platform/win/types.h"

inline constexpr GUID DEVCLASS_CAMERA_GUID = MakeGuid("{CB998A05-122C-4166-846A-933E4D7E3C86}");

// The notification record, little-endian as written into the queue.
struct DEVDETAIL {
  GUID guidDevClass;  // offset 0: the device class
  DWORD dwReserved;   // offset 16: 0
  BOOL fAttached;     // offset 20: TRUE on arrival (and for present devices), FALSE on removal
  DWORD cbName;       // offset 24: bytes of szName including the terminator; 0 for no name
  WCHAR szName[1];    // offset 28: the name, terminated; the record is 28 + cbName bytes long
};
static_assert(offsetof(DEVDETAIL, dwReserved) == 16);
static_assert(offsetof(DEVDETAIL, fAttached) == 20);
static_assert(offsetof(DEVDETAIL, cbName) == 24);
static_assert(offsetof(DEVDETAIL, szName) == 28);
using PDEVDETAIL = DEVDETAIL*;
constexpr DWORD DEVDETAIL_HEADER_SIZE = 28;

// A notification handle, or null with the last error (ERROR_INVALID_PARAMETER for a null class,
// ERROR_INVALID_HANDLE when `queue` is not a message queue). The handle holds the queue open.
HANDLE RequestDeviceNotifications(const GUID* deviceClass, HANDLE queue, BOOL all);
// Ends the notifications and frees the handle; FALSE with ERROR_INVALID_HANDLE otherwise.
BOOL StopDeviceNotifications(HANDLE notifications);

namespace ombrix::kernel {

// One present device: its name as announced, the host path behind it ("" for a device with no
// host node, such as the NULL camera driver; "/dev/video0" for a V4L2 camera), and what it is in
// words ("USB Camera", "the synthetic camera"; empty when unknown).
struct DeviceEntry {
  std::u16string name;
  std::string hostPath;
  std::string description;
};

// The present devices of a class, in table order.
std::vector<DeviceEntry> PresentDevices(const GUID& deviceClass);
// The host path behind a present device name (exact, case-sensitive), if there is one.
std::optional<std::string> DeviceHostPath(const GUID& deviceClass, std::u16string_view name);

}  // namespace ombrix::kernel

namespace ombrix::kernel::testing {

// Replaces the device table of one class for its lifetime (names in table order; an empty name
// is announced with cbName 0), then restores the table that was there before. The camera watch
// leaves an overridden table alone.
class DeviceTableOverride {
 public:
  DeviceTableOverride(const GUID& deviceClass, std::vector<std::u16string> names);
  ~DeviceTableOverride();
  DeviceTableOverride(const DeviceTableOverride&) = delete;
  DeviceTableOverride& operator=(const DeviceTableOverride&) = delete;

 private:
  GUID deviceClass_;
  std::optional<std::vector<DeviceEntry>> saved_;
};

// A device arrives: it joins the end of the class's table and a record (fAttached TRUE) goes to
// every queue that asked for that class.
void AnnounceDeviceArrival(const GUID& deviceClass, std::u16string_view name);
// Drops every class's table (overrides aside) and stops the camera watch, waiting for it, so the
// next use builds the tables again from the settings.
void ResetDeviceTables();

// A device leaves: it is removed from the table and a record with fAttached FALSE goes out.
void AnnounceDeviceRemoval(const GUID& deviceClass, std::u16string_view name);

}  // namespace ombrix::kernel::testing
