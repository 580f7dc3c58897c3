/*
 * Keeps a table of present devices per device class and reports changes by writing DEVDETAIL
 * records into subscribers' message queues. One manager holds the tables and the subscriber list
 * under a single mutex; a table is made at first use, the camera one from the settings. The
 * notification handle keeps the subscription alive while the manager has only a weak reference, so
 * a closed handle stops delivery by itself. The testing functions work on the same tables as the
 * public calls.
 */
#include "platform/kernel/device_manager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "platform/kernel/handle_table.h"
#include "platform/kernel/msg_queue_object.h"
#include "platform/kernel/settings.h"
#include "platform/registry/sample_camera_key.h"
#include "platform/win/wstring.h"

namespace ombrix::kernel {
namespace {

// The first NULL camera driver's name is its driver key's prefix and index ("CAM1:"), so that name
// always means the synthetic camera; further synthetic cameras and then V4L2 cameras take the
// numbers after it.
constexpr int kNullDriverIndex = SAMPLE_CAMERA_INDEX;

// The digits are ASCII, so widening them one by one is a correct conversion; index 2 gives
// "CAM2:".
std::u16string CameraName(int index) {
  std::string digits = std::to_string(index);
  return std::u16string(SAMPLE_CAMERA_PREFIX) + std::u16string(digits.begin(), digits.end()) + u":";
}

// /dev/videoN nodes in numeric order of N.
std::vector<std::string> VideoNodes() {
  std::vector<std::pair<long, std::string>> nodes;
  std::error_code error;
  // With the error_code overload, a /dev that cannot be opened gives an empty loop instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
    std::string name = entry.path().filename().string();
    // A bare "video" must go here: all_of accepts its empty digit string, and std::stol would then
    // throw.
    if (name.rfind("video", 0) != 0 || name.size() == 5) continue;
    std::string digits = name.substr(5);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    nodes.emplace_back(std::stol(digits), entry.path().string());
  }
  // Pairs compare by number first, so video2 comes before video10; sorting the paths as text would
  // swap them.
  std::sort(nodes.begin(), nodes.end());
  std::vector<std::string> paths;
  for (auto& node : nodes) paths.push_back(std::move(node.second));
  return paths;
}

std::vector<DeviceEntry> DefaultCameraTable() {
  settings::CameraSources sources = settings::Cameras();
  std::vector<DeviceEntry> table;
  int index = kNullDriverIndex;
  // One running index serves both kinds: two NULL drivers take CAM1: and CAM2:, and the first
  // video node becomes CAM3:.
  for (int i = 0; i < sources.nullDrivers; ++i) table.push_back({CameraName(index++), ""});
  if (sources.v4l2)
    for (std::string& path : VideoNodes()) table.push_back({CameraName(index++), std::move(path)});
  return table;
}

// What a notification says of its device (DEVDETAIL's fAttached).
enum class DeviceChange { Removed, Attached };

// DEVDETAIL header followed by the terminated name; an empty name has no name bytes at all.
std::vector<BYTE> Record(const GUID& deviceClass, std::u16string_view name, DeviceChange change) {
  // Counts bytes with the terminator: "CAM1:" has 5 characters, so cbName is 12 and the record 40
  // bytes long.
  DWORD cbName = name.empty() ? 0 : static_cast<DWORD>((name.size() + 1) * sizeof(WCHAR));
  // The zero fill supplies the name's terminator; the copy below brings only the characters, as a
  // string_view need not end in one.
  std::vector<BYTE> bytes(DEVDETAIL_HEADER_SIZE + cbName, 0);
  DEVDETAIL header{};
  header.guidDevClass = deviceClass;
  header.fAttached = change == DeviceChange::Attached ? TRUE : FALSE;
  header.cbName = cbName;
  // Copies 28 bytes, not sizeof(DEVDETAIL), which also counts szName and padding and would overrun
  // the record of an empty name.
  std::memcpy(bytes.data(), &header, DEVDETAIL_HEADER_SIZE);
  if (cbName) std::memcpy(bytes.data() + DEVDETAIL_HEADER_SIZE, name.data(), name.size() * sizeof(WCHAR));
  return bytes;
}

// One subscription, the object behind a notification handle. Its class and queue pointer are
// const, so they can be read without a lock; the order of records comes from the manager calling
// Send under its mutex.
class NotificationObject final : public KernelObject {
 public:
  NotificationObject(const GUID& deviceClass, std::shared_ptr<MsgQueueObject> queue)
      : deviceClass_(deviceClass), queue_(std::move(queue)) {}

  const GUID& deviceClass() const { return deviceClass_; }

  // Never blocks: a notification that does not fit now is dropped.
  void Send(std::u16string_view name, DeviceChange change) {
    std::vector<BYTE> record = Record(deviceClass_, name, change);
    DWORD error = queue_->Write(record.data(), static_cast<DWORD>(record.size()), 0, 0);
    if (error != ERROR_SUCCESS) {
      std::fprintf(stderr, "ombrix: device notification for \"%s\" dropped (error %u)\n",
                   WideToUtf8(name).c_str(), static_cast<unsigned>(error));
    }
  }

 private:
  const GUID deviceClass_;
  const std::shared_ptr<MsgQueueObject> queue_;
};

// The device tables and subscribers. Queue writes happen under `mutex` so that the present
// devices and later arrivals reach a subscriber in order; they never block.
class DeviceManager {
 public:
  static DeviceManager& Instance() {
    static DeviceManager* manager = new DeviceManager;  // used by static destructors too
    return *manager;
  }

  std::shared_ptr<NotificationObject> Subscribe(const GUID& deviceClass, std::shared_ptr<MsgQueueObject> queue,
                                                bool all) {
    // Sending the present devices and joining the list happen under one lock. A device arriving
    // meanwhile is therefore either in the table sent here or announced afterwards, never both and
    // never missed.
    auto subscription = std::make_shared<NotificationObject>(deviceClass, std::move(queue));
    std::lock_guard lock(mutex_);
    if (all)
      for (const DeviceEntry& device : TableLocked(deviceClass)) subscription->Send(device.name, DeviceChange::Attached);
    // A handle closed with CloseHandle instead of StopDeviceNotifications leaves an expired entry.
    std::erase_if(subscribers_, [](const std::weak_ptr<NotificationObject>& s) { return s.expired(); });
    subscribers_.push_back(subscription);
    return subscription;
  }

  // The caller must still hold the subscription, so that its address cannot belong to a newer one.
  // Expired entries are swept out on the way.
  void Unsubscribe(const NotificationObject* subscription) {
    std::lock_guard lock(mutex_);
    std::erase_if(subscribers_, [&](const std::weak_ptr<NotificationObject>& s) {
      auto held = s.lock();
      return !held || held.get() == subscription;
    });
  }

  // Returns a copy made under the lock, so callers can walk it while the table changes.
  std::vector<DeviceEntry> Present(const GUID& deviceClass) {
    std::lock_guard lock(mutex_);
    return TableLocked(deviceClass);
  }

  // Swaps a class's table and returns the old one, without telling subscribers. An empty optional
  // stands for "not built yet" in both directions: overriding an untouched camera class returns
  // nullopt, and passing that back erases the override, so the next use builds the table from the
  // settings.
  std::optional<std::vector<DeviceEntry>> Replace(const GUID& deviceClass,
                                                  std::optional<std::vector<DeviceEntry>> table) {
    std::lock_guard lock(mutex_);
    std::optional<std::vector<DeviceEntry>> previous;
    if (auto it = tables_.find(deviceClass); it != tables_.end()) {
      previous = std::move(it->second);
      tables_.erase(it);
    }
    if (table) tables_[deviceClass] = std::move(*table);
    return previous;
  }

  // Subscribers stay registered and get no record about the dropped tables.
  void Reset() {
    std::lock_guard lock(mutex_);
    tables_.clear();
  }

  // Updates the table before sending, in one locked step, so a later subscriber sees the new
  // state. Removing a name that is not in the table changes nothing there but still sends the
  // record; of duplicate names only the first entry goes.
  void Change(const GUID& deviceClass, std::u16string_view name, DeviceChange change) {
    std::lock_guard lock(mutex_);
    std::vector<DeviceEntry>& table = TableLocked(deviceClass);
    if (change == DeviceChange::Attached) {
      table.push_back({std::u16string(name), ""});
    } else {
      auto it = std::find_if(table.begin(), table.end(), [&](const DeviceEntry& d) { return d.name == name; });
      if (it != table.end()) table.erase(it);
    }
    for (const auto& weak : subscribers_) {
      // The locked pointer keeps the subscriber alive through Send even if its handle is closed on
      // another thread.
      auto subscriber = weak.lock();
      if (subscriber && subscriber->deviceClass() == deviceClass) subscriber->Send(name, change);
    }
  }

 private:
  // The class's table, built from the settings at first use.
  std::vector<DeviceEntry>& TableLocked(const GUID& deviceClass) {
    auto it = tables_.find(deviceClass);
    if (it != tables_.end()) return it->second;
    std::vector<DeviceEntry> table;
    // Any other class starts empty, and that empty table is stored too.
    if (deviceClass == DEVCLASS_CAMERA_GUID) table = DefaultCameraTable();
    // std::map does not move its elements, so the returned reference survives insertions for other
    // classes. It ends when this class's entry is erased, so use it only while holding mutex_.
    return tables_.emplace(deviceClass, std::move(table)).first->second;
  }

  std::mutex mutex_;
  std::map<GUID, std::vector<DeviceEntry>> tables_;
  std::vector<std::weak_ptr<NotificationObject>> subscribers_;
};

}  // namespace

std::vector<DeviceEntry> PresentDevices(const GUID& deviceClass) {
  return DeviceManager::Instance().Present(deviceClass);
}

// Tells two cases apart: nullopt means no such device is present, while an empty string means a
// present device without a host node.
std::optional<std::string> DeviceHostPath(const GUID& deviceClass, std::u16string_view name) {
  for (const DeviceEntry& device : PresentDevices(deviceClass))
    if (device.name == name) return device.hostPath;
  return std::nullopt;
}

namespace testing {

DeviceTableOverride::DeviceTableOverride(const GUID& deviceClass, std::vector<std::u16string> names)
    : deviceClass_(deviceClass) {
  std::vector<DeviceEntry> table;
  for (std::u16string& name : names) table.push_back({std::move(name), ""});
  saved_ = DeviceManager::Instance().Replace(deviceClass, std::move(table));
}

// Nested overrides of one class must end in reverse order, because each puts back the table it
// found when it began.
DeviceTableOverride::~DeviceTableOverride() { DeviceManager::Instance().Replace(deviceClass_, std::move(saved_)); }

void AnnounceDeviceArrival(const GUID& deviceClass, std::u16string_view name) {
  DeviceManager::Instance().Change(deviceClass, name, DeviceChange::Attached);
}

void ResetDeviceTables() { DeviceManager::Instance().Reset(); }

void AnnounceDeviceRemoval(const GUID& deviceClass, std::u16string_view name) {
  DeviceManager::Instance().Change(deviceClass, name, DeviceChange::Removed);
}

}  // namespace testing
}  // namespace ombrix::kernel

using ombrix::kernel::NotificationObject;

HANDLE RequestDeviceNotifications(const GUID* deviceClass, HANDLE queue, BOOL all) {
  if (!deviceClass) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto queueObject = ombrix::kernel::LookupHandleAs<ombrix::kernel::MsgQueueObject>(queue);
  if (!queueObject) return ombrix::kernel::InvalidHandle<HANDLE>(nullptr);
  auto subscription =
      ombrix::kernel::DeviceManager::Instance().Subscribe(*deviceClass, std::move(queueObject), all != FALSE);
  return ombrix::kernel::InsertHandle(std::move(subscription));
}

BOOL StopDeviceNotifications(HANDLE notifications) {
  // Looked up before the handle is removed, because this reference keeps the object alive for
  // Unsubscribe.
  auto subscription = ombrix::kernel::LookupHandleAs<NotificationObject>(notifications);
  if (!subscription || !ombrix::kernel::RemoveHandleOf<NotificationObject>(notifications))
    return ombrix::kernel::InvalidHandle(FALSE);
  // Takes the manager's mutex, under which records are sent, so once this returns no further
  // record is written for the subscription.
  ombrix::kernel::DeviceManager::Instance().Unsubscribe(subscription.get());
  return TRUE;
}
