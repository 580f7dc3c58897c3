/*
 * Keeps a table of present devices per class and writes a record to subscribed message queues when
 * a device arrives or leaves. One DeviceManager holds the tables, subscribers, node source and
 * camera watch behind a single mutex; helpers ending in Locked expect it to be held. First use of
 * the camera class builds its table from the settings and may start a CameraWatch, whose looks
 * come back through ApplyCameraLook. The public functions at the end check their arguments and
 * forward to that one manager.
 */
#include "platform/kernel/device_manager.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/kernel/camera_names.h"
#include "platform/kernel/camera_search.h"
#include "platform/kernel/camera_watch.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/msg_queue_object.h"
#include "platform/kernel/sample_camera_index.h"
#include "platform/kernel/settings.h"
#include "platform/kernel/video_node_source.h"
#include "platform/win/wstring.h"

namespace ombrix::kernel {
namespace {

// What a notification says of its device (DEVDETAIL's fAttached).
enum class DeviceChange { Removed, Attached };

// DEVDETAIL header followed by the terminated name; an empty name has no name bytes at all.
std::vector<BYTE> Record(const GUID& deviceClass, std::u16string_view name, DeviceChange change) {
  // Counted in bytes with the terminator: "CAM1:" has 5 characters, so cbName is 12 and the whole
  // record 40 bytes.
  DWORD cbName = name.empty() ? 0 : static_cast<DWORD>((name.size() + 1) * sizeof(WCHAR));
  std::vector<BYTE> bytes(DEVDETAIL_HEADER_SIZE + cbName, 0);
  DEVDETAIL header{};
  header.guidDevClass = deviceClass;
  header.fAttached = change == DeviceChange::Attached ? TRUE : FALSE;
  header.cbName = cbName;
  // Copies the 28 header bytes, not sizeof(DEVDETAIL), which also covers szName and would run past
  // a record without a name.
  std::memcpy(bytes.data(), &header, DEVDETAIL_HEADER_SIZE);
  // The terminator needs no copy, as the vector starts out filled with zeros.
  if (cbName) std::memcpy(bytes.data() + DEVDETAIL_HEADER_SIZE, name.data(), name.size() * sizeof(WCHAR));
  return bytes;
}

// The object behind a notification handle. It shares ownership of the queue, while the manager
// refers to it only weakly, so a subscription lasts no longer than its owners keep it.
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
      std::fprintf(stderr, "ombrix: device notification for \"%s\" dropped (error %u)\n", WideToUtf8(name).c_str(),
                   static_cast<unsigned>(error));
    }
  }

 private:
  const GUID deviceClass_;
  const std::shared_ptr<MsgQueueObject> queue_;
};

// The device tables and subscribers, the installed video node source and the camera watch.
class DeviceManager {
 public:
  static DeviceManager& Instance() {
    static DeviceManager* manager = new DeviceManager;  // used by static destructors too
    return *manager;
  }

  std::shared_ptr<NotificationObject> Subscribe(const GUID& deviceClass, std::shared_ptr<MsgQueueObject> queue,
                                                bool all) {
    auto subscription = std::make_shared<NotificationObject>(deviceClass, std::move(queue));
    std::unique_lock lock(mutex_);
    // From the moment TableLocked returns, the lock stays held until the subscriber is in the
    // list. A change therefore either shows in the table sent here or follows as its own record,
    // with none lost or told twice.
    if (all)
      for (const DeviceEntry& device : TableLocked(lock, deviceClass))
        subscription->Send(device.name, DeviceChange::Attached);
    // A handle closed with CloseHandle instead of StopDeviceNotifications leaves an expired entry.
    std::erase_if(subscribers_, [](const std::weak_ptr<NotificationObject>& s) { return s.expired(); });
    subscribers_.push_back(subscription);
    return subscription;
  }

  // Compares addresses, so the caller must keep its own reference to the object during the call.
  // Expired entries are swept out along the way.
  void Unsubscribe(const NotificationObject* subscription) {
    std::lock_guard lock(mutex_);
    std::erase_if(subscribers_, [&](const std::weak_ptr<NotificationObject>& s) {
      auto held = s.lock();
      return !held || held.get() == subscription;
    });
  }

  std::vector<DeviceEntry> Present(const GUID& deviceClass) {
    std::unique_lock lock(mutex_);
    return TableLocked(lock, deviceClass);
  }

  // Puts `table` in place and returns what it displaced, or nothing if the class had no table yet.
  // The count lets overrides of a class nest and holds off ApplyCameraLook until the last one
  // ends.
  std::optional<std::vector<DeviceEntry>> BeginOverride(const GUID& deviceClass, std::vector<DeviceEntry> table) {
    std::lock_guard lock(mutex_);
    ++overrides_[deviceClass];
    return ReplaceLocked(deviceClass, std::move(table));
  }

  // Each override puts back what it displaced, so nested ones must end in reverse order.
  void EndOverride(const GUID& deviceClass, std::optional<std::vector<DeviceEntry>> saved) {
    std::lock_guard lock(mutex_);
    --overrides_[deviceClass];
    ReplaceLocked(deviceClass, std::move(saved));
  }

  void Reset() {
    // Comes before the lock is taken, because StopWatch locks the same non-recursive mutex itself.
    StopWatch();
    std::lock_guard lock(mutex_);
    tables_.clear();
  }

  // A change a test announces; the device has no host node.
  void Change(const GUID& deviceClass, std::u16string_view name, DeviceChange change) {
    std::unique_lock lock(mutex_);
    // Called for its effect: the camera table is built before the change is made. Otherwise the
    // `tables_[deviceClass]` in AttachLocked or RemoveLocked would create an empty table, which
    // would then pass for the built one.
    TableLocked(lock, deviceClass);
    if (change == DeviceChange::Attached) {
      // The empty host path makes CompareCameras treat the device as synthetic, so the watch does
      // not report it gone.
      AttachLocked(deviceClass, {std::u16string(name), "", ""});
    } else {
      RemoveLocked(deviceClass, name);
    }
  }

  VideoNodeSource InstallSource(VideoNodeSource source) {
    std::lock_guard lock(mutex_);
    // Tells the next look that its remembered nodes came from another source. A table already
    // built stays as it is; a running watch brings it up to date.
    ++sourceGeneration_;
    std::swap(source, source_);
    return source;
  }

  // Ends the camera watch, waiting for its thread; never with the lock held, as a look in
  // progress takes it.
  void StopWatch() {
    std::unique_ptr<CameraWatch> watch;
    {
      std::lock_guard lock(mutex_);
      watch = std::move(watch_);
    }
    // A fork copies only the calling thread, so in the child there is no watch thread to wait for.
    // The object is let go without running its destructor.
    if (watch && !watch->OwnedByThisProcess()) (void)watch.release();  // a forked child's copy
  }

 private:
  // The class's table; the camera class's is built from the settings at first use, with the lock
  // released while the node source is asked (other users wait for it).
  std::vector<DeviceEntry>& TableLocked(std::unique_lock<std::mutex>& lock, const GUID& deviceClass) {
    // Looks again after each wait or build, since the table may have been dropped by the time this
    // thread holds the lock. The returned reference is good only while the caller keeps the lock.
    while (true) {
      if (auto it = tables_.find(deviceClass); it != tables_.end()) return it->second;
      // Other classes have no search behind them and start with an empty table.
      if (deviceClass != DEVCLASS_CAMERA_GUID) return tables_[deviceClass];
      if (cameraTableBuilding_) {
        cameraTableBuilt_.wait(lock);
      } else {
        BuildCameraTable(lock);
      }
    }
  }

  void BuildCameraTable(std::unique_lock<std::mutex>& lock) {
    cameraTableBuilding_ = true;
    // Source and count are copied together under the lock, so a source installed during the search
    // does not mix with this one.
    const auto [source, generation] = SourceLocked();
    lock.unlock();
    struct Built {  // wakes the waiters whatever happens, so none waits for ever
      DeviceManager& manager;
      std::unique_lock<std::mutex>& lock;
      ~Built() {
        // Runs on return and on an exception alike. An exception may arrive while the lock is
        // released, and the callers expect to get it back held.
        if (!lock.owns_lock()) lock.lock();
        manager.cameraTableBuilding_ = false;
        manager.cameraTableBuilt_.notify_all();
      }
    } built{*this, lock};

    settings::CameraSources sources = settings::Cameras();
    NodeLook look;
    look.Refresh(source, generation);
    CameraSearch search = SearchCameras(sources, look);
    std::vector<DeviceEntry> table = NameCameras(search.cameras);
    // Comes before the table is entered, so threads waiting for the table find the index already
    // published.
    PublishSampleCameraIndex(FirstSyntheticCameraNumber(table));
    for (const std::string& line : search.skipped) SayCameraLine(line);
    if (!search.noCamera.empty()) SayCameraLine(search.noCamera);

    lock.lock();
    if (tables_.contains(DEVCLASS_CAMERA_GUID)) return;  // an override came first and stands
    tables_.emplace(DEVCLASS_CAMERA_GUID, std::move(table));
    // Without V4L2 sources nothing can come or go, so no thread is started. A watch that already
    // runs is kept when the table is built again.
    if (NamesVideoNodes(sources) && !watch_) StartWatchLocked(std::move(sources), std::move(look), search.skipped);
  }

  void StartWatchLocked(settings::CameraSources sources, NodeLook look, std::vector<std::string> reported) {
    // Both callbacks take the mutex, which is held here, so a look that starts at once waits until
    // the build lets go.
    watch_ = std::make_unique<CameraWatch>(
        std::move(sources), std::move(look), std::move(reported),
        [this] {
          std::lock_guard lock(mutex_);
          return SourceLocked();
        },
        [this](const std::vector<FoundCamera>& found) { ApplyCameraLook(found); });
    if (!stopAtExitRegistered_) {
      stopAtExitRegistered_ = true;
      // Before the static objects made after this point go, some of which a look may use.
      std::atexit([] { Instance().StopWatch(); });
    }
  }

  // The V4L2 cameras of one look: announces those gone and those new.
  void ApplyCameraLook(const std::vector<FoundCamera>& found) {
    std::lock_guard lock(mutex_);
    auto it = tables_.find(DEVCLASS_CAMERA_GUID);
    // The look searched without the lock, so the table may have been dropped or overridden
    // meanwhile. Its result is then discarded, and a later look compares afresh.
    if (it == tables_.end() || overrides_[DEVCLASS_CAMERA_GUID] > 0) return;
    CameraChanges changes = CompareCameras(it->second, found);
    // Removals go out first because a new camera may take over a freed name. In the other order,
    // subscribers would hear "CAM1:" arrive and then leave, though it is present.
    for (const std::u16string& name : changes.removed) RemoveLocked(DEVCLASS_CAMERA_GUID, name);
    for (DeviceEntry& entry : changes.attached) AttachLocked(DEVCLASS_CAMERA_GUID, std::move(entry));
  }

  void AttachLocked(const GUID& deviceClass, DeviceEntry entry) {
    tables_[deviceClass].push_back(entry);
    NotifyLocked(deviceClass, entry.name, DeviceChange::Attached);
  }

  // Sends the record even when no entry has this name. `name` must not point into the table, as
  // the erase would destroy it before it is sent.
  void RemoveLocked(const GUID& deviceClass, std::u16string_view name) {
    std::vector<DeviceEntry>& table = tables_[deviceClass];
    auto it = std::find_if(table.begin(), table.end(), [&](const DeviceEntry& d) { return d.name == name; });
    if (it != table.end()) table.erase(it);
    NotifyLocked(deviceClass, name, DeviceChange::Removed);
  }

  void NotifyLocked(const GUID& deviceClass, std::u16string_view name, DeviceChange change) {
    for (const auto& weak : subscribers_) {
      // Holds the subscriber for the length of the Send, even if its handle is closed meanwhile.
      auto subscriber = weak.lock();
      if (subscriber && subscriber->deviceClass() == deviceClass) subscriber->Send(name, change);
    }
  }

  // Swaps a class's table and returns the old one. No value and an empty list differ: without a
  // value the class has no table, so the camera class is built anew at next use, while an empty
  // list stands as a table without devices.
  std::optional<std::vector<DeviceEntry>> ReplaceLocked(const GUID& deviceClass,
                                                        std::optional<std::vector<DeviceEntry>> table) {
    std::optional<std::vector<DeviceEntry>> previous;
    if (auto it = tables_.find(deviceClass); it != tables_.end()) {
      previous = std::move(it->second);
      tables_.erase(it);
    }
    if (table) tables_[deviceClass] = std::move(*table);
    return previous;
  }

  std::pair<VideoNodeSource, unsigned> SourceLocked() const {
    // A source lacking either function counts as none installed, and the host's own nodes are
    // used.
    if (!source_.list || !source_.inspect) return {HostVideoNodeSource(), sourceGeneration_};
    return {source_, sourceGeneration_};
  }

  std::mutex mutex_;
  std::map<GUID, std::vector<DeviceEntry>> tables_;
  // Live overrides per class; above 0 for the camera class, the looks of the watch are ignored.
  std::map<GUID, int> overrides_;
  std::vector<std::weak_ptr<NotificationObject>> subscribers_;
  // True while one thread builds the camera table with the mutex released; others then wait on
  // cameraTableBuilt_ instead of building a second one.
  bool cameraTableBuilding_ = false;
  std::condition_variable cameraTableBuilt_;
  VideoNodeSource source_;
  unsigned sourceGeneration_ = 0;
  std::unique_ptr<CameraWatch> watch_;
  bool stopAtExitRegistered_ = false;
};

}  // namespace

VideoNodeSource SetVideoNodeSource(VideoNodeSource source) {
  return DeviceManager::Instance().InstallSource(std::move(source));
}

std::vector<DeviceEntry> PresentDevices(const GUID& deviceClass) {
  return DeviceManager::Instance().Present(deviceClass);
}

// No value means no such device is present, while an empty string means a present device without a
// host node.
std::optional<std::string> DeviceHostPath(const GUID& deviceClass, std::u16string_view name) {
  for (const DeviceEntry& device : PresentDevices(deviceClass))
    if (device.name == name) return device.hostPath;
  return std::nullopt;
}

namespace testing {

DeviceTableOverride::DeviceTableOverride(const GUID& deviceClass, std::vector<std::u16string> names)
    : deviceClass_(deviceClass) {
  std::vector<DeviceEntry> table;
  for (std::u16string& name : names) table.push_back({std::move(name), "", ""});
  saved_ = DeviceManager::Instance().BeginOverride(deviceClass, std::move(table));
}

DeviceTableOverride::~DeviceTableOverride() { DeviceManager::Instance().EndOverride(deviceClass_, std::move(saved_)); }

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
  // This reference keeps the object alive after its handle is removed, so Unsubscribe can still
  // find it by address.
  auto subscription = ombrix::kernel::LookupHandleAs<NotificationObject>(notifications);
  if (!subscription || !ombrix::kernel::RemoveHandleOf<NotificationObject>(notifications))
    return ombrix::kernel::InvalidHandle(FALSE);
  ombrix::kernel::DeviceManager::Instance().Unsubscribe(subscription.get());
  return TRUE;
}
