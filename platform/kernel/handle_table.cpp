/*
 * Maps integer handle values to shared references under one mutex. Lookup copies the reference, so
 * a caller's object survives a concurrent removal. Both removals move the reference out of the map
 * before erasing, so an object's destructor runs after the mutex is released and may itself close
 * handles.
 */
#include "platform/kernel/handle_table.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace ombrix::kernel {
namespace {

struct HandleTable {
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> objects;
  // Steps of 4 keep values aligned like real handles and far from null and INVALID_HANDLE_VALUE.
  std::uintptr_t next = 0x1000;
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable;  // outlives static destructors that close handles
  return *table;
}

std::uintptr_t Key(HANDLE handle) { return reinterpret_cast<std::uintptr_t>(handle); }

}  // namespace

HANDLE InsertHandle(std::shared_ptr<KernelObject> object) {
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  // The first handle is 0x1000, the next 0x1004; removal does not rewind the counter.
  std::uintptr_t value = table.next;
  table.next += 4;
  table.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  auto it = table.objects.find(Key(handle));
  return it == table.objects.end() ? nullptr : it->second;
}

std::shared_ptr<KernelObject> RemoveHandle(HANDLE handle) {
  std::shared_ptr<KernelObject> object;
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  auto it = table.objects.find(Key(handle));
  if (it == table.objects.end()) return nullptr;
  object = std::move(it->second);
  table.objects.erase(it);
  return object;  // destroyed by the caller, outside the table lock
}

bool RemoveHandleIf(HANDLE handle, bool (*matches)(const KernelObject&)) {
  // Declared outside the locked block so that it is released after the non-recursive mutex.
  std::shared_ptr<KernelObject> object;
  {
    HandleTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.objects.find(Key(handle));
    // The predicate runs under the table lock, so it must not call back into the table. Testing
    // and erasing under one lock leaves no gap for another removal.
    if (it == table.objects.end() || !matches(*it->second)) return false;
    object = std::move(it->second);
    table.objects.erase(it);
  }
  return true;
}

}  // namespace ombrix::kernel
