#include "platform/registry/registry.h"

#include <array>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/registry/key_node.h"
#include "platform/registry/renderer_display_key.h"
#include "platform/registry/sample_camera_key.h"
#include "platform/win/wstring.h"

using ombrix::registry::KeyNode;
using ombrix::registry::RegistryValue;

namespace {

using KeyPtr = std::shared_ptr<KeyNode>;

// The predefined roots, in the order of their handle values.
constexpr std::array<const char16_t*, 4> kRootNames = {u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_USER",
                                                       u"HKEY_LOCAL_MACHINE", u"HKEY_USERS"};
// A root's handle value minus this is its index in kRootNames: 0x80000002 gives 2,
// HKEY_LOCAL_MACHINE.
constexpr ULONG_PTR kFirstRootValue = 0x80000000u;

// Handles are counted upwards from here and never reused, so a stale handle can never name a
// key opened later. The step keeps them looking like aligned pointers.
constexpr ULONG_PTR kFirstHandleValue = 0x1000;
constexpr ULONG_PTR kHandleStep = 4;

struct Registry {
  std::mutex mutex;
  std::array<KeyPtr, kRootNames.size()> roots;
  // Holds a strong reference per open handle; opening one key twice makes two entries that must be
  // closed separately.
  std::unordered_map<ULONG_PTR, KeyPtr> handles;
  ULONG_PTR nextHandle = kFirstHandleValue;
};

std::vector<BYTE> Bytes(const void* data, size_t size) {
  auto* p = static_cast<const BYTE*>(data);
  return std::vector<BYTE>(p, p + size);
}

// Splits a sub-key path at backslashes. A trailing backslash is allowed; any other empty name
// makes the path malformed. A null or empty path has no names.
std::optional<std::vector<std::u16string_view>> SplitPath(LPCWSTR subKey) {
  // The names are views into the caller's string, so they are valid only as long as it is.
  std::vector<std::u16string_view> names;
  std::u16string_view rest(subKey ? subKey : u"");
  while (!rest.empty()) {
    size_t cut = rest.find(u'\\');
    std::u16string_view name = rest.substr(0, cut);
    // Reached for a leading or doubled backslash: "A\\B" written with two separators leaves an
    // empty name after "A". With a single trailing one, `rest` is already empty and the loop has
    // ended, so "A\" gives just "A".
    if (name.empty()) return std::nullopt;
    names.push_back(name);
    rest = cut == std::u16string_view::npos ? std::u16string_view() : rest.substr(cut + 1);
  }
  return names;
}

// The key at a path under root, made where it is missing.
KeyPtr SeedKey(KeyPtr key, LPCWSTR path) {
  bool created = false;
  // The result is used unchecked below, so `path` must be well formed; the callers pass fixed key
  // names.
  const auto names = SplitPath(path);
  for (std::u16string_view name : *names) key = key->FindOrAddChild(name, created);
  return key;
}

// Must be called with the registry's lock held.
void SeedLocked(Registry& reg) {
  // New root nodes replace the old ones, so seeding again discards whatever tree was there.
  for (size_t i = 0; i < kRootNames.size(); ++i) reg.roots[i] = std::make_shared<KeyNode>(kRootNames[i]);
  KeyPtr camera = SeedKey(reg.roots[2], SAMPLE_CAMERA_KEY);  // HKEY_LOCAL_MACHINE
  // Data is stored as raw bytes, so sizes here and in the API count bytes, not characters.
  camera->SetValue(SAMPLE_CAMERA_PREFIX_VALUE, REG_SZ, Bytes(SAMPLE_CAMERA_PREFIX, sizeof SAMPLE_CAMERA_PREFIX));
  camera->SetValue(SAMPLE_CAMERA_INDEX_VALUE, REG_DWORD, Bytes(&SAMPLE_CAMERA_INDEX, sizeof SAMPLE_CAMERA_INDEX));
  KeyPtr display = SeedKey(reg.roots[0], RENDERER_DISPLAY_KEY);  // HKEY_CLASSES_ROOT
  display->SetValue(RENDERER_DISPLAY_NAME_VALUE, REG_SZ, Bytes(RENDERER_DISPLAY_NAME, sizeof RENDERER_DISPLAY_NAME));
}

Registry& TheRegistry() {
  // Initialisation of a function-local static runs once even with several threads, and nobody else
  // can reach the registry yet, so seeding needs no lock here.
  static Registry* reg = [] {
    // Deliberately never destroyed: other objects' destructors may still close keys at exit.
    auto* r = new Registry;
    SeedLocked(*r);
    return r;
  }();
  return *reg;
}

std::optional<size_t> RootIndex(HKEY hKey) {
  auto v = reinterpret_cast<ULONG_PTR>(hKey);
  if (v < kFirstRootValue || v >= kFirstRootValue + kRootNames.size()) return std::nullopt;
  return v - kFirstRootValue;
}

// The key behind a handle; error is set when there is none or it was deleted. Lock held.
KeyPtr ResolveLocked(Registry& reg, HKEY hKey, LONG& error) {
  KeyPtr key;
  // Roots are tested first and have no entry in the handle table, so they work without being
  // opened.
  if (auto root = RootIndex(hKey)) {
    key = reg.roots[*root];
  } else if (auto it = reg.handles.find(reinterpret_cast<ULONG_PTR>(hKey)); it != reg.handles.end()) {
    key = it->second;
  }
  if (!key) {
    error = ERROR_INVALID_HANDLE;
    return nullptr;
  }
  // The handle is still in the table, so the caller gets a different error from that of an unknown
  // handle and must still close it.
  if (key->Deleted()) {
    error = ERROR_KEY_DELETED;
    return nullptr;
  }
  error = ERROR_SUCCESS;
  return key;
}

HKEY NewHandleLocked(Registry& reg, KeyPtr key) {
  ULONG_PTR value = reg.nextHandle;
  reg.nextHandle += kHandleStep;
  // Jumps over the root values, which RootIndex would take for roots: on reaching 0x80000000 the
  // next handle becomes 0x80000000 + 4 + 4 = 0x80000008.
  if (reg.nextHandle >= kFirstRootValue && reg.nextHandle < kFirstRootValue + kRootNames.size())
    reg.nextHandle = kFirstRootValue + kRootNames.size() + kHandleStep;
  reg.handles.emplace(value, std::move(key));
  return reinterpret_cast<HKEY>(value);
}

// The one way to work on an open key: runs `action(reg, key)` with the registry's lock held and
// returns its result, or the lookup's error (ERROR_INVALID_HANDLE, ERROR_KEY_DELETED) without
// running it. The action must not call out of the registry. Callers check their arguments first,
// so a malformed call is refused whatever the handle.
template <typename F>
LONG WithKey(HKEY hKey, F&& action) {
  Registry& reg = TheRegistry();
  std::lock_guard lock(reg.mutex);
  LONG error = ERROR_SUCCESS;
  KeyPtr key = ResolveLocked(reg, hKey, error);
  if (!key) return error;
  return action(reg, std::move(key));
}

// A null name and an empty one both select the key's unnamed value, stored under the empty string.
std::u16string_view ValueName(LPCWSTR name) { return name ? std::u16string_view(name) : std::u16string_view(); }

}  // namespace

LONG RegCreateKeyExW(HKEY hKey, LPCWSTR subKey, DWORD /*reserved*/, LPWSTR /*lpClass*/, DWORD /*options*/,
                     REGSAM /*samDesired*/, LPSECURITY_ATTRIBUTES /*security*/, HKEY* result, DWORD* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  auto names = SplitPath(subKey);
  if (!names) return ERROR_INVALID_PARAMETER;
  return WithKey(hKey, [&](Registry& reg, KeyPtr key) {
    bool created = false;
    for (std::u16string_view name : *names) key = key->FindOrAddChild(name, created);
    *result = NewHandleLocked(reg, std::move(key));
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
  });
}

LONG RegOpenKeyExW(HKEY hKey, LPCWSTR subKey, DWORD /*options*/, REGSAM /*samDesired*/, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  auto names = SplitPath(subKey);
  if (!names) return ERROR_INVALID_PARAMETER;
  return WithKey(hKey, [&](Registry& reg, KeyPtr key) {
    for (std::u16string_view name : *names) {
      key = key->FindChild(name);
      if (!key) return ERROR_FILE_NOT_FOUND;
    }
    *result = NewHandleLocked(reg, std::move(key));
    return ERROR_SUCCESS;
  });
}

LONG RegQueryValueExW(HKEY hKey, LPCWSTR valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* cbData) {
  if (reserved || (data && !cbData)) return ERROR_INVALID_PARAMETER;
  return WithKey(hKey, [&](Registry&, const KeyPtr& key) {
    const RegistryValue* value = key->FindValue(ValueName(valueName));
    if (!value) return ERROR_FILE_NOT_FOUND;
    if (type) *type = value->type;
    if (!cbData) return ERROR_SUCCESS;
    auto size = static_cast<DWORD>(value->data.size());
    if (data && *cbData < size) {
      *cbData = size;
      return ERROR_MORE_DATA;
    }
    if (data && size) std::memcpy(data, value->data.data(), size);
    *cbData = size;
    return ERROR_SUCCESS;
  });
}

LONG RegSetValueExW(HKEY hKey, LPCWSTR valueName, DWORD /*reserved*/, DWORD type, const BYTE* data, DWORD cbData) {
  if (!data && cbData) return ERROR_INVALID_PARAMETER;
  std::vector<BYTE> bytes = cbData ? Bytes(data, cbData) : std::vector<BYTE>();
  return WithKey(hKey, [&](Registry&, const KeyPtr& key) {
    key->SetValue(ValueName(valueName), type, std::move(bytes));
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteKeyW(HKEY hKey, LPCWSTR subKey) {
  auto names = SplitPath(subKey);
  if (!names || names->empty()) return ERROR_INVALID_PARAMETER;
  return WithKey(hKey, [&](Registry&, KeyPtr parent) {
    for (size_t i = 0; i + 1 < names->size(); ++i) {
      parent = parent->FindChild((*names)[i]);
      if (!parent) return ERROR_FILE_NOT_FOUND;
    }
    return parent->RemoveChild(names->back()) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}

LONG RegDeleteValueW(HKEY hKey, LPCWSTR valueName) {
  return WithKey(hKey, [&](Registry&, const KeyPtr& key) {
    return key->RemoveValue(ValueName(valueName)) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}

LONG RegEnumKeyExW(HKEY hKey, DWORD index, LPWSTR name, DWORD* cchName, DWORD* reserved, LPWSTR lpClass,
                   DWORD* cchClass, FILETIME* lastWriteTime) {
  if (!name || !cchName || reserved) return ERROR_INVALID_PARAMETER;
  return WithKey(hKey, [&](Registry&, const KeyPtr& key) {
    KeyPtr child = key->ChildAt(index);
    if (!child) return ERROR_NO_MORE_ITEMS;
    const std::u16string& childName = child->Name();
    if (childName.size() + 1 > *cchName) return ERROR_MORE_DATA;
    WcsCopy(name, *cchName, childName.c_str());
    *cchName = static_cast<DWORD>(childName.size());
    if (lpClass && cchClass && *cchClass > 0) lpClass[0] = 0;
    if (cchClass) *cchClass = 0;
    if (lastWriteTime) *lastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
  });
}

LONG RegCloseKey(HKEY hKey) {
  // Roots own no table entry, so closing one does nothing and it stays usable.
  if (RootIndex(hKey)) return ERROR_SUCCESS;
  Registry& reg = TheRegistry();
  // Declared before the lock so that it is destroyed after it: this may be the last reference to a
  // deleted key, and freeing everything below it would otherwise hold up other callers.
  KeyPtr released;  // freed after the lock is dropped
  std::lock_guard lock(reg.mutex);
  auto it = reg.handles.find(reinterpret_cast<ULONG_PTR>(hKey));
  if (it == reg.handles.end()) return ERROR_INVALID_HANDLE;
  // Moved out first, or erasing the entry could free the node while the lock is held.
  released = std::move(it->second);
  reg.handles.erase(it);
  return ERROR_SUCCESS;
}

namespace ombrix::registry::testing {

void ResetRegistry() {
  Registry& reg = TheRegistry();
  std::lock_guard lock(reg.mutex);
  // nextHandle is not rewound, so handles from before the reset stay invalid and do not come to
  // name new keys.
  reg.handles.clear();
  SeedLocked(reg);
}

size_t OpenKeyCount() {
  Registry& reg = TheRegistry();
  std::lock_guard lock(reg.mutex);
  // Roots are not counted, so 0 means that every opened key has been closed.
  return reg.handles.size();
}

}  // namespace ombrix::registry::testing
