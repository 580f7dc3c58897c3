#include "platform/kernel/module.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "platform/kernel/handle_table.h"
#include "platform/kernel/host_path.h"
#include "platform/kernel/settings.h"
#include "platform/win/wstring.h"

namespace ombrix::kernel {
namespace {

using Exports = std::map<std::string, FARPROC>;

std::u16string AsciiLower(std::u16string_view text) {
  std::u16string lower(text);
  for (char16_t& c : lower)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return lower;
}

bool HasSeparator(std::u16string_view name) {
  return name.find_first_of(u"/\\") != std::u16string_view::npos;
}

struct LoadedModule {
  std::string key;        // "builtin:<lower-case name>" or the host path of the shared object
  void* library;          // dlopen handle; null for a built-in module
  Exports exports;        // a built-in module's entry points
  unsigned references;
};

// Loaded modules and the built-in module configuration. dlopen and dlclose run outside the lock:
// a shared object's constructors and destructors may call back into the platform.
class ModuleTable {
 public:
  static ModuleTable& Instance() {
    static ModuleTable* table = new ModuleTable;  // used by static destructors that free modules
    return *table;
  }

  struct BuiltInLookup {
    bool builtIn = false;  // the name is a built-in module's
    bool missing = false;  // ... made missing by a test
    Exports exports;
  };

  BuiltInLookup BuiltIn(const std::u16string& lowerName) {
    std::lock_guard lock(mutex_);
    BuiltInLookup result;
    if (auto it = registered_.find(lowerName); it != registered_.end()) {
      result.builtIn = true;
      result.exports = it->second;
    } else {
      const auto& names = BuiltInModuleNames();
      result.builtIn = std::any_of(names.begin(), names.end(),
                                   [&](const std::u16string& name) { return AsciiLower(name) == lowerName; });
    }
    result.missing = result.builtIn && (missingAll_ || missing_.count(lowerName) != 0);
    return result;
  }

  // Adds a reference to the module loaded under `key`; null when it is not loaded.
  HMODULE Reference(const std::string& key) {
    std::lock_guard lock(mutex_);
    for (auto& [handle, module] : loaded_) {
      if (module.key == key) {
        ++module.references;
        return handle;
      }
    }
    return nullptr;
  }

  // Registers a new module, or references the same key loaded meanwhile by another thread (then
  // `library` is closed again, which dlopen's own count makes harmless).
  HMODULE Insert(LoadedModule module) {
    void* duplicate = nullptr;
    HMODULE handle = nullptr;
    {
      std::lock_guard lock(mutex_);
      for (auto& [existing, loaded] : loaded_) {
        if (loaded.key == module.key) {
          ++loaded.references;
          handle = existing;
          duplicate = module.library;
          break;
        }
      }
      if (!handle) {
        handle = reinterpret_cast<HMODULE>(next_);
        next_ += 0x10;
        loaded_.emplace(handle, std::move(module));
      }
    }
    if (duplicate) dlclose(duplicate);
    return handle;
  }

  // Drops a reference; false for an unknown handle.
  bool Release(HMODULE handle) {
    void* library = nullptr;
    {
      std::lock_guard lock(mutex_);
      auto it = loaded_.find(handle);
      if (it == loaded_.end()) return false;
      if (--it->second.references == 0) {
        library = it->second.library;
        loaded_.erase(it);
      }
    }
    if (library) dlclose(library);
    return true;
  }

  // The entry point (null when absent or `procName` is null); `known` is false for an unknown
  // handle.
  FARPROC Find(HMODULE handle, const char* procName, bool& known) {
    void* library = nullptr;
    {
      std::lock_guard lock(mutex_);
      auto it = loaded_.find(handle);
      known = it != loaded_.end();
      if (!known || !procName) return nullptr;
      if (!it->second.library) {
        auto entry = it->second.exports.find(procName);
        return entry == it->second.exports.end() ? nullptr : entry->second;
      }
      library = it->second.library;
    }
    // A racing FreeLibrary to zero could unload it here: the caller's own error, as on the
    // original platform.
    return reinterpret_cast<FARPROC>(dlsym(library, procName));
  }

  void SetMissing(const std::vector<std::u16string>& names, bool missing) {
    std::lock_guard lock(mutex_);
    if (names.empty()) {
      missingAll_ = missing;
      return;
    }
    for (const std::u16string& name : names) {
      if (missing) {
        missing_.insert(AsciiLower(name));
      } else {
        missing_.erase(AsciiLower(name));
      }
    }
  }

  void Register(const std::u16string& name, std::optional<Exports> exports) {
    std::lock_guard lock(mutex_);
    if (exports) {
      registered_[AsciiLower(name)] = std::move(*exports);
    } else {
      registered_.erase(AsciiLower(name));
    }
  }

 private:
  std::mutex mutex_;
  std::map<HMODULE, LoadedModule> loaded_;
  std::uintptr_t next_ = 0x40000000;
  bool missingAll_ = false;
  std::set<std::u16string> missing_;
  std::map<std::u16string, Exports> registered_;
};

bool IsRegularFile(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool HasDotDot(std::u16string_view name) {
  size_t start = 0;
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == u'/' || name[i] == u'\\') {
      if (name.substr(start, i - start) == u"..") return true;
      start = i + 1;
    }
  }
  return false;
}

// Where a shared object of that name may be, in search order.
std::vector<std::filesystem::path> Candidates(std::u16string_view name) {
  if (!HasSeparator(name)) {
    std::string file = WideToUtf8(name);
    std::error_code error;
    return {settings::ExecutableDirectory() / file, InstalledModuleDirectory() / file,
            std::filesystem::current_path(error) / file};
  }
  if (auto device = DevicePathToHost(name)) return {*device};
  std::error_code error;
  return {std::filesystem::current_path(error) / HostPathFromWide(name)};
}

HMODULE LoadSharedObject(std::u16string_view name) {
  for (const std::filesystem::path& path : Candidates(name)) {
    if (!IsRegularFile(path)) continue;
    std::string key = path.lexically_normal().string();
    if (HMODULE handle = ModuleTable::Instance().Reference(key)) return handle;
    void* library = dlopen(key.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* reason = dlerror();
      std::fprintf(stderr, "ombrix: cannot load %s: %s\n", key.c_str(), reason ? reason : "unknown error");
      break;
    }
    return ModuleTable::Instance().Insert({key, library, {}, 1});
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

}  // namespace

const std::vector<std::u16string>& BuiltInModuleNames() {
  static const std::vector<std::u16string> names = {
      u"mediagraph.dll", u"surface.dll",  u"mediatimer.dll", u"videoenc.dll",  u"mediaobj.dll",
      u"asfparse.dll",   u"imaging.dll",  u"zlib.dll",       u"urlcore.dll",   u"shellutil.dll",
      u"inet.dll",       u"sockets.dll",  u"iphelper.dll",   u"videodec.dll",  u"screendec.dll",
      u"audiodec.dll",   u"colorman.dll", u"rledec.dll"};
  return names;
}

std::filesystem::path InstalledModuleDirectory() {
  return (settings::ExecutableDirectory() / OMBRIX_INSTALLED_MODULE_DIR).lexically_normal();
}

namespace testing {

MissingBuiltInModules::MissingBuiltInModules() { ModuleTable::Instance().SetMissing({}, true); }

MissingBuiltInModules::MissingBuiltInModules(std::vector<std::u16string> names) : names_(std::move(names)) {
  ModuleTable::Instance().SetMissing(names_, true);
}

MissingBuiltInModules::~MissingBuiltInModules() { ModuleTable::Instance().SetMissing(names_, false); }

BuiltInModuleRegistration::BuiltInModuleRegistration(std::u16string name,
                                                     std::vector<std::pair<std::string, FARPROC>> exports)
    : name_(std::move(name)) {
  ModuleTable::Instance().Register(name_, Exports(exports.begin(), exports.end()));
}

BuiltInModuleRegistration::~BuiltInModuleRegistration() { ModuleTable::Instance().Register(name_, std::nullopt); }

}  // namespace testing
}  // namespace ombrix::kernel

using ombrix::kernel::ModuleTable;

HMODULE LoadLibraryW(LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::u16string_view text(name);
  if (ombrix::kernel::HasDotDot(text)) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  if (!ombrix::kernel::HasSeparator(text)) {
    std::u16string lower = ombrix::kernel::AsciiLower(text);
    ModuleTable::BuiltInLookup builtIn = ModuleTable::Instance().BuiltIn(lower);
    if (builtIn.missing) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    if (builtIn.builtIn) {
      std::string key = "builtin:" + WideToUtf8(lower);
      if (HMODULE handle = ModuleTable::Instance().Reference(key)) return handle;
      return ModuleTable::Instance().Insert({key, nullptr, std::move(builtIn.exports), 1});
    }
  }
  return ombrix::kernel::LoadSharedObject(text);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  // Ordinals travel as small pointer values; no module here exports by ordinal, and the value
  // must never be read as a string.
  if (procName && IS_INTRESOURCE(procName)) procName = nullptr;
  bool known = false;
  FARPROC entry = ModuleTable::Instance().Find(module, procName, known);
  if (!known) return ombrix::kernel::InvalidHandle<FARPROC>(nullptr);
  if (!entry) SetLastError(ERROR_PROC_NOT_FOUND);
  return entry;
}

FARPROC GetProcAddressW(HMODULE module, LPCWSTR procName) {
  if (!procName || IS_INTRESOURCE(procName)) return GetProcAddress(module, static_cast<LPCSTR>(nullptr));
  return GetProcAddress(module, WideToUtf8(procName).c_str());
}

BOOL FreeLibrary(HMODULE module) {
  if (!ModuleTable::Instance().Release(module)) return ombrix::kernel::InvalidHandle(FALSE);
  return TRUE;
}
