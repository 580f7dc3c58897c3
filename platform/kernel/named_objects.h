// Internal to platform_kernel: process-wide names of kernel objects of one type (named events,
// named queues). The table holds no reference: a name lives as long as its object. Thread-safe.
// Lock order: platform/LOCKING.md ("named objects").
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace ombrix::kernel {

template <typename T>
class NamedObjects {
 public:
  // The object already registered under `name`, or the one `create()` makes (then registered).
  // `existed` tells which.
  template <typename Create>
  std::shared_ptr<T> OpenOrCreate(const std::u16string& name, Create create, bool& existed) {
    std::lock_guard lock(mutex_);
    if (auto it = objects_.find(name); it != objects_.end()) {
      if (std::shared_ptr<T> object = it->second.lock()) {
        existed = true;
        return object;
      }
    }
    existed = false;
    std::shared_ptr<T> object = create();
    objects_[name] = object;
    return object;
  }

 private:
  std::mutex mutex_;
  std::map<std::u16string, std::weak_ptr<T>> objects_;
};

}  // namespace ombrix::kernel
