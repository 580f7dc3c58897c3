/*
 * Maps device names to shared CameraProperties in one process-wide map behind a mutex, filled on
 * demand by lookups and emptied by the test guard.
 */
#include "media/filters/camera/driver/device_states.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace ombrix::media::camera {
namespace {

struct DeviceStates {
  std::mutex lock;
  // The transparent comparator lets find take a u16string_view, so looking up a known name builds
  // no string.
  std::map<std::u16string, std::shared_ptr<CameraProperties>, std::less<>> byName;  // guarded by lock
};

DeviceStates& Store() {
  static auto* store = new DeviceStates;  // filters released by static destructors may still ask
  return *store;
}

void ForgetAll() {
  DeviceStates& store = Store();
  std::lock_guard guard(store.lock);
  store.byName.clear();
}

}  // namespace

std::shared_ptr<CameraProperties> DevicePropertiesOf(std::u16string_view deviceName) {
  DeviceStates& store = Store();
  std::lock_guard guard(store.lock);
  auto found = store.byName.find(deviceName);
  // The insert runs under the same lock as the lookup, so two threads asking first for one name
  // get the same object.
  if (found == store.byName.end())
    found = store.byName.emplace(std::u16string(deviceName), std::make_shared<CameraProperties>()).first;
  return found->second;
}

namespace testing {

DeviceStatesReset::DeviceStatesReset() { ForgetAll(); }
DeviceStatesReset::~DeviceStatesReset() { ForgetAll(); }

}  // namespace testing
}  // namespace ombrix::media::camera
